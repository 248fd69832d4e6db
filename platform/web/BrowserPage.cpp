// Calls into the page's script (page-library.js); each is safe when the page lacks its side.
#include "platform/web/BrowserPage.h"

#include <cstdlib>

extern "C" {
// Hands each request to a C-linkage function that the page's script provides, and turns what comes
// back into C++ values.
void farmstead_js_persist();
void farmstead_js_first_frame();
void farmstead_js_show(const char* line);
void farmstead_js_ended(int status);
int farmstead_js_canvas_width();
char* farmstead_js_storage_lost();
int farmstead_js_canvas_height();
}

namespace platform {

void BrowserPage::persistStore() {
    farmstead_js_persist();
}

void BrowserPage::firstFrameDrawn() {
    farmstead_js_first_frame();
}

void BrowserPage::show(const std::string& line) {
    // The script must copy the text if it keeps it after the call.
    farmstead_js_show(line.c_str());
}

void BrowserPage::ended(int status) {
    farmstead_js_ended(status);
}

std::string BrowserPage::storageLost() {
    char* why = farmstead_js_storage_lost();
    // Null stands for nothing lost. Otherwise the text is a heap block owned by this side, copied
    // before it is freed.
    if (!why) return {};
    std::string text = why;
    std::free(why);
    return text;
}

void BrowserPage::canvasSize(int& width, int& height) {
    width = farmstead_js_canvas_width();
    height = farmstead_js_canvas_height();
}

} // namespace platform
