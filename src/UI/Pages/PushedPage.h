#pragma once

#include <QMetaType>
#include <QWidget>

#include <functional>
#include <utility>

// A value for a stack host's path that stands for a page its screen builds
// itself (an account's proxy page, ...): the host calls `make` once when the
// value comes onto the path and owns the page it returns. Two values are the
// same page exactly when their serial numbers match.
struct PushedPage
{
    quint64 serial = 0;
    std::function<QWidget *()> make;

    // A value with a fresh serial number.
    static PushedPage of(std::function<QWidget *()> make)
    {
        static quint64 next = 0;
        return PushedPage{++next, std::move(make)};
    }

    friend bool operator==(const PushedPage &a, const PushedPage &b) { return a.serial == b.serial; }
};
