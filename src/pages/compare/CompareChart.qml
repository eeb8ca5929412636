import QtQuick
import QtCharts
import Korvena

// One line per series over the compared visits (numbered as the table's columns), in the theme's
// colours. A visit without a value has no point; the line joins its neighbours.
ChartView {
    id: chart

    property var series: []
    property int visitCount: 0
    property real maxValue: 4
    // Names of the whole-number steps of the value axis (the risk levels); empty: numbers.
    property var stepNames: []
    property var colorOf: function(index) { return Theme.primary }

    antialiasing: true
    legend.alignment: Qt.AlignBottom
    legend.labelColor: Theme.onSurface
    legend.font: Theme.bodySmall
    titleColor: Theme.onSurface
    titleFont: Theme.titleSmall
    backgroundColor: Theme.surface
    plotAreaColor: Theme.surface
    backgroundRoundness: 0
    margins { left: 4; right: 4; top: 4; bottom: 4 }

    // Qt 6.4's QtCharts type file lacks ValueAxis, though the plugin registers it.
    // qmllint disable import type property
    ValueAxis {
        id: xAxis
        min: 1
        max: Math.max(2, chart.visitCount)
        tickCount: Math.min(Math.max(2, chart.visitCount), 11)
        labelFormat: "%d"
        labelsColor: Theme.onSurfaceVariant
        labelsFont: Theme.bodySmall
        gridLineColor: Theme.outlineVariant
        color: Theme.outline
    }
    ValueAxis {
        id: numberAxis
        min: 0
        max: chart.maxValue
        tickCount: 5
        labelFormat: "%d"
        labelsColor: Theme.onSurfaceVariant
        labelsFont: Theme.bodySmall
        gridLineColor: Theme.outlineVariant
        color: Theme.outline
        visible: chart.stepNames.length === 0
    }
    // qmllint enable import type property
    CategoryAxis {
        id: stepAxis
        min: 0
        max: chart.maxValue
        labelsPosition: CategoryAxis.AxisLabelsPositionOnValue
        labelsColor: Theme.onSurfaceVariant
        labelsFont: Theme.bodySmall
        gridLineColor: Theme.outlineVariant
        color: Theme.outline
        visible: chart.stepNames.length > 0
    }

    function rebuild() {
        chart.removeAllSeries()
        if (stepAxis.count === 0) {
            for (let s = 0; s < chart.stepNames.length; ++s)
                stepAxis.append(chart.stepNames[s], s)
        }
        const yAxis = chart.stepNames.length > 0 ? stepAxis : numberAxis
        for (let n = 0; n < chart.series.length; ++n) {
            const line = chart.createSeries(ChartView.SeriesTypeLine, chart.series[n].name, xAxis, yAxis)
            line.color = chart.colorOf(n)
            line.width = 3
            line.pointsVisible = true
            const points = chart.series[n].points
            for (let v = 0; v < points.length; ++v) {
                if (points[v] !== null && points[v] !== undefined)
                    line.append(v + 1, points[v])
            }
        }
    }

    onSeriesChanged: rebuild()
    onStepNamesChanged: rebuild()
    Component.onCompleted: rebuild()
    Connections {
        target: Theme
        function onDarkChanged() { chart.rebuild() }
    }
}
