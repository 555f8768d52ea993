#pragma once

#include <QList>
#include <QString>

#include <optional>

// The fifteen sections of the main window, in their fixed order. A section is
// named by its raw value ("messages", "accounts", ...), the text stored under
// "mac_section". The nine "more" sections have no rail tile of their own and
// are reached through the management hub ("管理").
class Section
{
public:
    enum Case : int {
        messages,
        orders,
        cardKeys,
        items,
        manage,
        accounts,
        cards,
        agents,
        aiChannels,
        publish,
        materials,
        imagePacks,
        riskLogs,
        devices,
        overview,
    };
    static constexpr int kCount = 15;

    constexpr Section(Case value = messages) : m_value(value) {}

    constexpr Case value() const { return m_value; }
    constexpr int position() const { return int(m_value); }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString title() const;
    // Symbol names (platform/Icons); the selected one marks the current tile.
    QString icon() const;
    QString selectedIcon() const;
    // One line for the management hub's card; empty for the first five.
    QString blurb() const;
    // Reached through the management hub rather than a rail tile.
    bool isMore() const;

    // Exact, case-sensitive; any other text is no section.
    static std::optional<Section> fromRaw(const QString &raw);
    static const QList<Section> &allCases();
    // The nine sections of the management hub, in declaration order (its
    // default card order).
    static const QList<Section> &moreSections();

    friend constexpr bool operator==(Section a, Section b) { return a.m_value == b.m_value; }

private:
    Case m_value;
};

inline size_t qHash(Section section, size_t seed = 0) { return size_t(section.position()) ^ seed; }
