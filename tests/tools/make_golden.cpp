// Writes the golden record of the engine's output: DIR/rendered.txt from the
// rendered symbols and, when the corpus is there, DIR/corpus.txt from its
// photographs. scripts/make-golden.sh builds and runs it.
//   make_golden DIR [CORPUS]
#include <QGuiApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform_support/corpus_golden.h"
#include "tests/support/golden.h"

namespace {

bool writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream file(path);
    for (const std::string& line : lines) file << line << '\n';
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_golden: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu lines\n", path.c_str(), lines.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_golden DIR [CORPUS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string corpus = argc == 3 ? argv[2] : vantry::test::defaultCorpusPath();
    if (!writeLines(dir + "/rendered.txt", vantry::test::renderedGoldenLines())) return 1;
    if (!std::filesystem::is_directory(corpus)) {
        std::fprintf(stderr, "make_golden: no corpus at %s; corpus.txt left as it is\n", corpus.c_str());
        return 1;
    }
    return writeLines(dir + "/corpus.txt", vantry::test::corpusGoldenLines(corpus)) ? 0 : 1;
}
