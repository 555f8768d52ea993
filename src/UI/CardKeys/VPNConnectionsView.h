#pragma once

#include "UI/Form/FormConfirmBox.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class FormButton;
class SegmentedControl;
class QLabel;
class QListView;
class QMenu;
class QMessageBox;
class QStackedWidget;
class SearchField;
class VPNConnectionDelegate;
class VPNConnectionListModel;
class VPNConnectionsViewModel;

// The sheet "连接管理": every live VPN connection of the card-key system,
// polled every 3 s while the sheet is open. A header (title with its state
// dot, search, 关闭), then the totals card (在线, 总上行, 总下行), the sort
// (实时速率, 累计流量, 在线时长), the error line, the rows (a list model with
// a painting delegate) and the legend or the empty text. Each row's menu
// kicks the connection, renews the key by a day, freezes it (kick and freeze
// ask first) or copies the code. Not configured: a placeholder and no polling.
//
// The view model outlives the sheet while a row action runs (it ends itself
// afterwards), so an action finishes and announces its key even when the
// sheet was closed in the meantime.
class VPNConnectionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kMinimum{680, 600};
    static constexpr QSize kIdeal{720, 680};

    explicit VPNConnectionsView(QWidget *parent = nullptr);
    ~VPNConnectionsView() override;

    VPNConnectionsViewModel *viewModel() const { return m_vm; }
    VPNConnectionListModel *listModel() const { return m_model; }
    QListView *list() const { return m_list; }
    SearchField *searchField() const { return m_search; }
    SegmentedControl *sortControl() const { return m_sort; }
    FormButton *closeButton() const { return m_close; }
    QLabel *errorLabel() const { return m_error; }
    QWidget *placeholder() const { return m_placeholder; }
    bool showsPlaceholder() const;
    // The texts of the totals card, in order: 在线, 总上行, 总下行.
    QStringList totals() const;
    // The text under the rows: the legend, or the empty or loading text.
    QString footText() const;
    bool stateDotRed() const;

    // The row menu and its confirmations (tests drive them).
    QMenu *rowMenu(int row);
    FormConfirmBox *confirmKick(int row);
    FormConfirmBox *confirmFreeze(int row);
    void renewRow(int row);
    void copyRow(int row);

    QSize sizeHint() const override { return kIdeal; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void applyColors();
    void closeSheet();

    VPNConnectionsViewModel *m_vm;
    VPNConnectionListModel *m_model;
    VPNConnectionDelegate *m_delegate;
    bool m_configured;

    QWidget *m_dot;
    QLabel *m_title;
    SearchField *m_search;
    FormButton *m_close;
    QStackedWidget *m_body;
    QWidget *m_placeholder;
    QLabel *m_placeholderIcon;
    QLabel *m_placeholderTitle;
    QLabel *m_placeholderText;
    QWidget *m_content;
    QWidget *m_totalsCard;
    QList<QLabel *> m_totalValues;
    QList<QLabel *> m_totalCaptions;
    SegmentedControl *m_sort;
    QLabel *m_error;
    QListView *m_list;
    QLabel *m_foot;
    QTimer m_spin;
    int m_spinStep = 0;
    QPointer<FormConfirmBox> m_confirm;
};
