#include "engine/linear_scanner.h"

namespace vantry {

LinearScanner::LinearScanner() = default;
LinearScanner::~LinearScanner() = default;

void LinearScanner::decode(GreyImage&, const DecodeOptions&, ResultList&) {}

}  // namespace vantry
