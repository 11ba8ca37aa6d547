#include "app/win/background_decode.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>

#include <QCoreApplication>
#include <QThreadPool>

#include "app/core/overlay.h"
#include "app/win/platform/bitmap.h"
#include "engine/reader.h"

namespace {

// Elapsed wall-clock time in whole milliseconds.
std::int64_t millisecondClock() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The conversion and the decode, timed as the window always timed them: the
// span covers copying the options into the reader and the decode call.
void decodeImage(const vantry::Bitmap& bitmap, const vantry::DecodeOptions& options,
                 CBackgroundDecode::Outcome& outcome) {
    vantry::GreyImage grey;
    outcome.converted = vantry::ConvertToGrey(bitmap, grey);
    if (!outcome.converted) return;
    vantry::Reader reader;
    const std::int64_t started = millisecondClock();
    reader.setOptions(options);
    outcome.status = reader.decode(grey, outcome.results);
    outcome.seconds = vantry::secondsFromMilliseconds(millisecondClock() - started);
}

}  // namespace

// Shared by the pool thread and the object on the window's thread, so that
// neither depends on the other still being there.
struct CBackgroundDecode::Work {
    vantry::Bitmap bitmap;
    vantry::DecodeOptions options;
    Outcome outcome;
    std::atomic<bool> abandoned{false};

    Work(const QImage& image, const vantry::DecodeOptions& decodeOptions) : bitmap(image), options(decodeOptions) {}
};

CBackgroundDecode::CBackgroundDecode(std::shared_ptr<Work> work)
    : QObject(QCoreApplication::instance()), work_(std::move(work)) {}

CBackgroundDecode* CBackgroundDecode::Start(const QImage& image, const vantry::DecodeOptions& options) {
    auto work = std::make_shared<Work>(image, options);
    auto* decode = new CBackgroundDecode(work);
    // The object is deleted only by deliver(), which this posted call runs,
    // or with the application object, which first waits for the pool; so the
    // pointer is valid whenever the pool thread uses it.
    QThreadPool::globalInstance()->start([work, decode] {
        if (!work->abandoned.load()) {
            try {
                decodeImage(work->bitmap, work->options, work->outcome);
            } catch (const std::exception&) {
                // Out of memory part way: reported as a failed decode, which shows nothing.
                work->outcome.status = vantry::READER_NO_MEMORY;
            }
        }
        QMetaObject::invokeMethod(decode, &CBackgroundDecode::deliver, Qt::QueuedConnection);
    });
    return decode;
}

void CBackgroundDecode::Abandon() { work_->abandoned.store(true); }

const CBackgroundDecode::Outcome& CBackgroundDecode::outcome() const { return work_->outcome; }

void CBackgroundDecode::deliver() {
    if (!work_->abandoned.load()) emit finished();
    deleteLater();
}
