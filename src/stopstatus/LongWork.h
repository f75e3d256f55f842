// Long work on the main window's own thread (F5 of a long list, a sort, the breakdown's reading,
// a find, the export): held by the busy service (platform/ui/Busy.h) for as long as this lives.
// Once it has run for about half a second, a progress bar in the status bar shows how far it is,
// and the window repaints throughout. The hourglass stays, and every key and mouse input to the
// window is dropped until the work ends, so nothing in it reacts meanwhile (no second F5 while one
// runs), but for the wait notice's own controls; other windows (a message box the work shows) take
// input as usual.
#pragma once

#include "platform/ui/Busy.h"

#include <functional>

class QProgressBar;
class QStatusBar;
class QWidget;

namespace stopstatus {

class LongWork {
public:
    using Step = std::function<void(long done, long total)>;

    LongWork(QWidget& window, QStatusBar& statusBar, int showAfterMs = platform::Busy::kShowAfterMs)
        : hold_(window, &statusBar, showAfterMs) {}

    // Runs work cut in slices in the busy service's loop: it is called again and again, told
    // where to say how far it is, until it returns false.
    void run(const std::function<bool(const Step& step)>& slices) {
        const Step step = [this](long done, long total) { hold_.progress(done, total); };
        platform::busy().run([&] { return slices(step); });
    }
    // How far the work is: `done` of `total` (total 0: not known, e.g. rows still coming).
    void step(long done, long total) { hold_.progress(done, total); }
    // For a long call that can't be cut in slices (the export's writer): the window paints.
    void keepPainting() { platform::busy().keepPainting(); }
    // Input to another window (one the work reads for, or writes to) is dropped too.
    void holdToo(QWidget& other) { hold_.holdToo(other); }
    // The bar, once shown (for tests).
    QProgressBar* bar() const { return hold_.bar(); }

private:
    platform::Busy::Hold hold_;
};

}  // namespace stopstatus
