#pragma once

#include <QBrush>
#include <QFont>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QWidget;

// The seam between the application and Qt Charts. The order trend's chart
// view lives in a library of its own (libvelmora_trendchart.so) that the
// application loads the first time the statistics page shows its chart: Qt
// Charts and the OpenGL libraries below it would otherwise be loaded at every
// start for a sign-in window that draws no chart. The application works out
// every figure, label and colour; the library only draws them. Both sides
// use only Qt and standard types here.

// One label of the x axis, at its value.
struct TrendChartKitLabel
{
    QString text;
    double at = 0;
};

// What the chart draws: the curve as a line over an area down to zero, the x
// axis's range and labels, and the y axis from zero with its marks.
struct TrendChartKitData
{
    QList<QPointF> curve;
    double minX = 0;
    double maxX = 1;
    QList<TrendChartKitLabel> xLabels;
    double maxY = 1;
    int yTickCount = 5;
    QString yLabelFormat;
    QFont labelFont;
};

struct TrendChartKitColors
{
    QBrush area;   // under the curve
    QPen line;     // the curve
    QBrush labels; // the axes' labels
    QPen grid;     // the y axis's grid lines
};

// The chart view; `widget()` is a child of the parent it was made with and
// goes with it.
class TrendChartKitView
{
public:
    virtual ~TrendChartKitView() = default;
    virtual QWidget *widget() = 0;
    virtual void setData(const TrendChartKitData &data) = 0;
    virtual void setColors(const TrendChartKitColors &colors) = 0;
    // The plot area in the widget's coordinates.
    virtual QRectF plotRect() const = 0;
    // Where a value (x, y) lies in the widget's coordinates.
    virtual QPointF position(const QPointF &value) const = 0;
    // The x axis's range as drawn.
    virtual double xMin() const = 0;
    virtual double xMax() const = 0;
};

struct TrendChartKitOptions
{
    QWidget *parent = nullptr;
    // After every change of the plot area (a resize, new axes).
    std::function<void()> onPlotAreaChanged;
};

using TrendChartKitFactory = TrendChartKitView *(*)(const TrendChartKitOptions &options);

// The name of the library's factory function (extern "C").
inline constexpr char kTrendChartKitFactorySymbol[] = "velmoraCreateTrendChart";
// The library's file name, looked up next to the executable.
inline constexpr char kTrendChartKitLibrary[] = "libvelmora_trendchart.so";
