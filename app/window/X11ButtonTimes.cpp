/*
 * Reads button event times ahead of GLFW and hands them out one per callback. Peek scans the
 * queue, turns server milliseconds into seconds and shifts them by the smallest lag seen so far;
 * Next then takes them in order. The unwrapping state and the offset last from one Peek to the
 * next, while the list of times is rebuilt each time.
 */
#include "app/window/X11ButtonTimes.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

// GLFW's own native access, declared here: its native header also wants the X extension
// headers, which nothing else needs.
extern "C" {
Display* glfwGetX11Display(void);
Window glfwGetX11Window(GLFWwindow* window);
}

namespace app {

namespace {

struct Scan {
    Window window;
    std::vector<uint32_t> times;
};

// Called by Xlib for every queued event; keeps each left-button time and takes none.
Bool NoteButton(Display*, XEvent* event, XPointer arg) {
    auto* scan = reinterpret_cast<Scan*>(arg);
    const bool button = event->type == ButtonPress || event->type == ButtonRelease;
    if (button && event->xbutton.button == Button1 && event->xbutton.window == scan->window)
        scan->times.push_back(static_cast<uint32_t>(event->xbutton.time));
    // False sends Xlib on to the next queued event; True would end the scan and remove this one
    // before GLFW saw it.
    return False;
}

}  // namespace

X11ButtonTimes::X11ButtonTimes(GLFWwindow* window) {
    display_ = glfwGetX11Display();
    if (display_ != nullptr)
        window_ = glfwGetX11Window(window);
}

void X11ButtonTimes::Peek() {
    times_.clear();
    if (display_ == nullptr || window_ == 0)
        return;
    auto* display = static_cast<Display*>(display_);
    Scan scan{static_cast<Window>(window_), {}};
    XEvent unused;
    XCheckIfEvent(display, &unused, NoteButton, reinterpret_cast<XPointer>(&scan));
    const double now = glfwGetTime();
    std::vector<double> server;
    for (uint32_t ms : scan.times)
        server.push_back(Unwrap(ms));
    // Server 2.000 seen at 10.020 gives offset 8.020; 3.000 seen at 11.005 lowers it to 8.005.
    for (double s : server)
        if (!synced_ || now - s < offset_) {
            offset_ = now - s;
            synced_ = true;
        }
    // A second pass, so one batch shares one offset and the gaps between its events stay exact.
    for (double s : server)
        times_.push_back(s + offset_);
}

void X11ButtonTimes::Forget() {
    times_.clear();
}

double X11ButtonTimes::Next() {
    const double now = glfwGetTime();
    if (times_.empty())
        return now;
    const double time = std::min(times_.front(), now);
    times_.pop_front();
    return time;
}

double X11ButtonTimes::Unwrap(uint32_t serverMs) {
    if (!seen_) {
        seen_ = true;
        lastServerMs_ = serverMs;
    }
    // The unsigned difference survives the wrap: from 4294967290 to 4 is +10 ms. This holds for
    // gaps below 2^31 ms, about 24 days.
    unwrappedMs_ += static_cast<int32_t>(serverMs - lastServerMs_);
    lastServerMs_ = serverMs;
    return static_cast<double>(unwrappedMs_) / 1000.0;
}

}  // namespace app
