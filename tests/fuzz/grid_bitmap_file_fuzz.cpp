// Any bytes written to a file and registered as a bitmap with the grid. A
// file that is refused registers nothing; one that is taken gives a bitmap
// that can be removed again.

#include "TableGrid.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

struct Fixture {
    int argc = 1;
    char name[16] = "grid_bitmap";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CTableGrid> grid;

    Fixture()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        dir = std::make_unique<QTemporaryDir>();
        grid = std::make_unique<CTableGrid>();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture fixture;
    const QString path = fixture.dir->filePath(QStringLiteral("input.bmp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    const int index = fixture.grid->AddBitmapFile(path);
    if (index >= 0) {
        if (fixture.grid->GetBitmap(index) == nullptr || fixture.grid->RemoveBitmap(index) != 0)
            std::abort();
    } else if (fixture.grid->GetBitmap(0) != nullptr) {
        std::abort();  // a refused file registered something
    }
    return 0;
}
