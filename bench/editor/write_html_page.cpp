// Writes a generated HTML page of a given size, for comparing the editor's
// benchmarks with outside tools over the same bytes.
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include "html_page_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BYTES FILE\n", argv[0]);
        return 2;
    }
    const qsizetype bytes = std::strtoll(argv[1], nullptr, 10);
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray page = korvel::bench::generateHtmlPage(bytes);
    if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
