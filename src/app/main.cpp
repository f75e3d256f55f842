#include "app/modMain.h"
#include "platform/UiService.h"
#include "platform/ui/QtUiService.h"

int main(int argc, char** argv) {
    // Boxes, input boxes, the pointer and the shell's "Open" on Qt's widgets, for the life of the
    // process.
    static platform::QtUiService screen;
    platform::setUi(&screen);
    return app::Main(argc, argv);
}
