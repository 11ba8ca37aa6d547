// A recognition engine: scans an image under options and appends what it finds.
#pragma once

#include "types.h"

namespace vantry {

class Engine {
public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    virtual ~Engine() = default;

    virtual void decode(GreyImage& image, const DecodeOptions& options, ResultList& results) = 0;

protected:
    GreyImage* image_ = nullptr;
    const DecodeOptions* options_ = nullptr;
    ResultList* results_ = nullptr;
};

}  // namespace vantry
