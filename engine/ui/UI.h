#pragma once
// The interface toolkit in one include: canvas, rect transforms, graphics, controls, canvas
// groups, the graphic raycaster and the event system.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SliderDrag.h"
#include "engine/ui/UIEvent.h"
