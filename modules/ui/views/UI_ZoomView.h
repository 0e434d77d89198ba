#pragma once

#include "ui/kit/UI_MappingContext.h"
#include "ui/kit/UI_ViewMapping.h"

#include "WindowsUtility/DeviceMetrics.h"

#include <QAbstractScrollArea>

#include <optional>

// The base of every view that shows page geometry at a zoom (page views, the print view, the
// image editor's image): a mapping mode, a zoom percentage and the mapping between micrometres
// and the view's logical units. The view draws into its viewport; it has no scroll bars of its
// own (UI_ZoomScrollView adds them).
//
// The device's metrics come from the screen unless a test gives its own (SetScreenMetrics), so
// every number a view computes can be checked without a display.
class UI_ZoomView : public QAbstractScrollArea {
public:
    explicit UI_ZoomView(QWidget* parent = nullptr);
    ~UI_ZoomView() override;

    // Stores the mode and gives the mapping the unit that goes with it.
    void SetZoomMode(int mode);
    int GetZoomMode() const { return zoomMode_; }
    // Answers the previous percentage and repaints the whole view.
    virtual int SetZoomPercent(int percent);
    int GetZoomPercent() const { return zoomPercent_; }
    UI_ViewMapping& GetViewMapping() { return mapping_; }
    const UI_ViewMapping& GetViewMapping() const { return mapping_; }

    // The mode, scaled by the zoom: a percentage of 0 or less, or exactly 100, keeps the mode's
    // own scale; any other scales the viewport extents, truncating toward zero.
    void ApplyMapping(UI_MappingContext& context) const;
    // What a context needs before the view draws or converts with it.
    virtual void OnPrepareDC(UI_MappingContext& context);

    void SetScreenMetrics(const DeviceMetrics& metrics) { screenMetrics_ = metrics; }
    // A context on the screen (or the metrics a test gave), not yet mapped.
    UI_MappingContext ScreenContext() const;

private:
    int zoomMode_ = UI_MapModeLoMetric;
    int zoomPercent_ = 0;
    UI_ViewMapping mapping_;
    std::optional<DeviceMetrics> screenMetrics_;
};
