#pragma once
// Every text the interface shows now, as a phone's player sees it: its size in CSS pixels, its
// colour and what is drawn behind it, their contrast, and whether the font wraps it. For the
// browser test's checks of what a phone can show (window.grove.texts()).

#include <string>

namespace app {

class WebApp;

// JSON: an array of rows {name, path, text, px, color, backdrop, seeThrough, contrast,
// outlinePx, outlineContrast, wraps}. `px` is the font's height (ascender to descender) on
// the page; `backdrop` the colour under the text's centre (the images drawn before it there,
// over the world's sea and grass when they let it through: then the worst of those), and
// `contrast` the text's against it (WCAG's ratio). An outlined text's glyphs sit on their
// outline: `outlineContrast` is the text's against it.
std::string ListTexts(const WebApp& app);

}  // namespace app
