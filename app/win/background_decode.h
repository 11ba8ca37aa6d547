// One decode off the window's thread: a bitmap's pixels converted to grey and
// read by a Reader with a copy of the options, on a thread of Qt's global
// pool, so that the window keeps repainting and answering while it runs.
#pragma once

#include <memory>

#include <QImage>
#include <QObject>

#include "engine/types.h"

class CBackgroundDecode : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool converted = false;  // false: the pixels could not be read and nothing was decoded
        int status = 0;          // the reader's status; results count only when it is READER_OK
        double seconds = 0.0;    // options set and decode run, in whole milliseconds
        vantry::ResultList results;
    };

    // Starts reading image with a copy of options. The image is shared, not
    // copied: QImage data is only read here. The object belongs to the
    // application object, outlives whatever started it and deletes itself
    // after `finished`.
    static CBackgroundDecode* Start(const QImage& image, const vantry::DecodeOptions& options);

    // The outcome is no longer wanted: `finished` will not be emitted. A decode
    // not yet begun is skipped; one under way runs to its end unseen, since the
    // engine cannot be stopped part way.
    void Abandon();

    // What the decode gave; complete once `finished` has been emitted.
    const Outcome& outcome() const;

signals:
    // On the thread that called Start, once the decode is over, unless abandoned.
    void finished();

private:
    struct Work;
    explicit CBackgroundDecode(std::shared_ptr<Work> work);
    void deliver();

    std::shared_ptr<Work> work_;
};
