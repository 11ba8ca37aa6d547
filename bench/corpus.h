// The corpus of real photographs: folders of <stem>.png with the expected
// text in <stem>.txt beside each, and folders of images that hold no barcode.
#pragma once

#include <string>
#include <vector>

#include "bench/symbology.h"
#include "engine/types.h"

namespace vantry::bench {

struct CorpusImage {
    std::string path;
    std::string stem;
    std::string expected;  // empty in the folders without barcodes
};

struct CorpusFolder {
    std::string name;
    Sym sym = Sym::Other;
    bool falsePositives = false;  // no barcode of any symbology should be found
    std::vector<CorpusImage> images;
};

// Every folder under root in name order, each with its images in name
// order. Images without an expected text are skipped outside the
// false-positive folders.
std::vector<CorpusFolder> listCorpus(const std::string& root);

// Loads an image file the way the application does and converts it to grey.
// Returns false with a reason when the file cannot be read.
bool loadGrey(const std::string& path, GreyImage& grey, std::string& reason);

// A copy turned counter-clockwise by degrees about its centre on a white
// background, enlarged to hold the whole turned picture.
void rotatedCopy(const GreyImage& image, double degrees, GreyImage& out);

}  // namespace vantry::bench
