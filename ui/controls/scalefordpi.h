// SPDX-License-Identifier: MIT
// Rescaling a window laid out for 96 dpi to the screen's resolution.
#pragma once

#include <cstdint>

class QWidget;

// v * s / fromDpi, multiplied in 64 bits and rounded half away from zero;
// -1 when fromDpi is 0.
std::int32_t ScaleValue(std::int32_t v, std::int32_t s, std::int32_t fromDpi);

// The 96-dpi length that the rescale to `dpi` makes at least `pixels`
// long: what a text measured on the screen needs in the designed layout.
int DesignPixels(int pixels, int dpi);

// Scales the control's left, top, width and height, then each of its child
// controls in creation order. A window keeps its place on the screen (the
// stored position is already in screen pixels) and is resized; a
// fixed-size window stays fixed. Composite Qt controls (spin boxes, text
// boxes) lay out their own insides and count as one control.
void ScaleForDpi(QWidget* control, std::int32_t fromDpi, std::int32_t dpiX, std::int32_t dpiY);
// The same, to the primary screen's resolution.
void ScaleForDpi(QWidget* control, std::int32_t fromDpi);

// The screen's logical resolution as Qt reports it. Qt already scales
// whole windows by the device pixel ratio, so this is 96 on a scaled screen
// and the layout is never scaled twice.
int ScreenDpiX();
int ScreenDpiY();

// Marks a plain container whose children are our controls.
void MarkAsContainer(QWidget* widget);
