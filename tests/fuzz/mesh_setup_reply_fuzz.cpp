// Arbitrary replies to the wireless mesh node setup. Each record of the
// input: u8 kind (0x80 an error reply, 0x01 a code other than the module
// transaction's), u16 length, then up to length bytes of payload, on the
// heap exactly, so that a read past them shows. Nothing may land outside
// the store's sixteen slots or the table's ten rows and shown columns.

#include "FuzzApplication.h"

#include "MeshSetupDialog.h"

#include "MeshInfoStorage.h"

#include "Comweave.h"

#include "plat/ui/MessageBox.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint8_t kMeshFuzzModule = 3;

struct MeshFuzzFixture {
    // Made before the recorder, which the fixture's end takes down first.
    QApplication& app = fuzzlink::LastingApplication<QApplication>("mesh_setup");
    plat::ui::MessageBoxRecorder boxes;
};

MeshFuzzFixture& TheMeshFuzzFixture()
{
    static MeshFuzzFixture fixture;
    return fixture;
}

void CheckMeshStore(const CMeshInfoStorage& store)
{
    for (int node = 0; node < CMeshInfoStorage::kSlotCount; ++node) {
        MeshNodeInfo record;
        if (!store.GetNode(node, record))
            std::abort();
        const bool zero = std::all_of(record.bytes.begin(), record.bytes.end(), [](std::uint8_t b) { return b == 0; });
        if (!zero && record.NodeNumber() != node)
            std::abort();
    }
}

void CheckMeshTable(CMeshSetupDialog& dialog)
{
    CMeshNodeGrid& grid = dialog.GetNodeGrid();
    if (grid.GetRowCount() != CMeshNodeGrid::kRowCount || grid.GetColCount() != CMeshNodeGrid::kColCount)
        std::abort();
    for (int row = 0; row < CMeshNodeGrid::kRowCount; ++row)
        for (int column = CMeshNodeGrid::kColSerialNumber; column < CMeshNodeGrid::kColCount; ++column) {
            QString text;
            grid.GetCellText(column, row, text);
            if (!text.isEmpty())
                std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MeshFuzzFixture& f = TheMeshFuzzFixture();
    CMeshInfoStorage store;
    CMeshSetupDialog dialog(kMeshFuzzModule, store);
    dialog.show();

    std::size_t at = 0;
    std::uint16_t sequence = 1;
    while (size - at >= 3) {
        const std::uint8_t kind = data[at];
        std::uint16_t length = 0;
        std::memcpy(&length, data + at + 1, 2);
        at += 3;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        const std::vector<std::uint8_t> payload(data + at, data + at + taken);
        at += taken;
        std::uint16_t word = (kind & 0x01) != 0 ? TSM_PING : TSM_TBTRAN;
        if (kind & 0x80)
            word |= TS_ERROR_REPLY_BIT;
        const CReplyMessage reply(word, sequence++, payload.empty() ? nullptr : payload.data(),
                                  static_cast<std::uint32_t>(payload.size()));
        dialog.OnCommsReply(reply);
        CheckMeshStore(store);
        CheckMeshTable(dialog);
    }
    f.boxes.clear();
    return 0;
}
