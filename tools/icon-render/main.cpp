// aurelo-icon-render SIZE FILE.png: the window icon's drawing at SIZE × SIZE pixels.
#include "shell/WindowIcon.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: aurelo-icon-render SIZE FILE.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "aurelo-icon-render: unusable size %s\n", argv[1]);
        return 2;
    }
    if (!windowIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "aurelo-icon-render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
