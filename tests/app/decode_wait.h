// Waiting for the main window's decode, which runs off the window's thread:
// the event loop turns until the outcome is shown.
#pragma once

#include <QEventLoop>
#include <QTimer>

#include "app/win/main_frame.h"

namespace vantry::test {

// Only ends a hang (a decode that never reports back); no test relies on it.
constexpr int kDecodeHangGuardMs = 120000;

// True once no decode is running, with its outcome shown; returns at once
// when none is.
inline bool waitForDecode(CMainFrame& frame) {
    if (!frame.decoding()) return true;
    QEventLoop loop;
    QObject::connect(&frame, &CMainFrame::decodeFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kDecodeHangGuardMs, &loop, &QEventLoop::quit);
    loop.exec();
    return !frame.decoding();
}

}  // namespace vantry::test
