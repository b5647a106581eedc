/*
 * Programs a logger controller over a serial port by way of a small loader that is sent first.
 * Program runs the steps in a fixed order: read and check the image, sync at the slow speed, send
 * the loader, wait for the erase, switch to the fast speed, erase the flash region, copy the
 * pages, start the programmer and follow its messages. The steps share the port pointer, the image
 * and its header, which Program and ReadImage fill in before the first byte is sent. A bool result
 * of true means failure throughout, and the first failure ends the run.
 */
#include "BootLoader.h"

#include "SerialPort.h"

#include "plat/FdWait.h"

#include <cstdio>
#include <fstream>

namespace {

// Holds at most 159 characters and cuts the rest, so text of unknown length, such as the image
// path, is joined as a string instead.
std::string BootFormat(const char* format, auto... values)
{
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

}  // namespace

// The image buffer gets its full size here, because ReadImage asks for exactly m_image.size()
// bytes.
CBootLoader::CBootLoader(LogSink sink, std::span<const std::uint8_t> loader, const BootTimings& timings)
    : m_image(kBootImageSize), m_Sink(std::move(sink)), m_loader(loader.begin(), loader.end()), m_timings(timings)
{
}

void CBootLoader::Log(const std::string& line)
{
    if (m_Sink)
        m_Sink(line);
}

void CBootLoader::Pause(std::int64_t ms)
{
    plat::sleepOnClock(ms);
}

bool CBootLoader::Program(const std::filesystem::path& imagePath, CSerialPort& port)
{
    // Every later step talks through this pointer, so it is set before any of them runs.
    m_pPort = &port;
    if (ReadImage(imagePath))
        return true;
    // Nothing is sent for a header whose copy would leave the image or the
    // flash, or whose start no page number reaches.
    if (!m_Header.Fits()) {
        Log(BootHeaderRangeText(m_Header));
        return true;
    }
    Pause(m_timings.stepPauseMs);
    if (port.SetBootSpeed(false, m_timings.slowReadMs)) {
        Log("*** Can't set comm port bit rate ***");
        return true;
    }
    Log("- Sync to controller");
    Pause(m_timings.stepPauseMs);
    if (Sync()) {
        Log("*** Boot can't sync to controller ***");
        return true;
    }
    Log("- Expect continuation");
    Pause(m_timings.stepPauseMs);
    if (Continuation()) {
        Log("*** Continuation not received ***");
        return true;
    }
    Log("- Load loader");
    Pause(m_timings.stepPauseMs);
    if (LoadLoader()) {
        Log("*** Boot can't load loader ***");
        return true;
    }
    Log("- Wait for controller erase complete");
    Pause(m_timings.stepPauseMs);
    if (WaitForErase()) {
        Log("*** Boot did not return erase complete ***");
        return true;
    }
    Pause(m_timings.speedPauseMs);
    // From here on the commands to the loader run at the fast speed; the sync, the loader transfer
    // and the erase wait above need the slow one.
    if (port.SetBootSpeed(true, m_timings.fastReadMs)) {
        Log("*** Can't set comm port bit rate ***");
        return true;
    }
    Pause(m_timings.speedPauseMs);
    if (EraseRegion()) {
        Log("*** Programming failed: Can't erase FROM ***\r\n");
        return true;
    }
    if (CopyImage()) {
        Log("*** Programming failed: Can't write FROM ***\r\n");
        return true;
    }
    Pause(m_timings.stepPauseMs);
    if (StartProgrammer()) {
        Log("*** Programming failed: Can't start TS programmer ***\r\n");
        return true;
    }
    Pause(m_timings.stepPauseMs);
    return FollowProgress();
}

bool CBootLoader::ReadImage(const std::filesystem::path& imagePath)
{
    std::ifstream file(imagePath, std::ios::binary);
    if (!file) {
        Log("*** Can't open " + imagePath.string() + " ***");
        return true;
    }
    file.read(reinterpret_cast<char*>(m_image.data()), static_cast<std::streamsize>(m_image.size()));
    const std::streamsize count = file.gcount();
    // A short file is refused before its header is decoded, so the later steps can index the whole
    // buffer.
    if (count != static_cast<std::streamsize>(m_image.size())) {
        Log(BootFormat("*** Read %d bytes, expected %d bytes ***", static_cast<int>(count),
                       static_cast<int>(kBootImageSize)));
        return true;
    }
    Pause(m_timings.stepPauseMs);
    m_Header = ReadBootHeader(m_image);
    return false;
}

bool CBootLoader::Sync()
{
    // Sends up to 100 zero bytes until one is answered. Silence just leads to the next try, a zero
    // in return ends the sync, and anything else fails at once.
    for (int i = 0; i < 100; ++i) {
        m_pPort->WriteByte(0x00);
        const int b = m_pPort->ReadByte();
        if (b == CSerialPort::kNothingReceived)
            continue;
        if (b == 0x00)
            return false;
        if (b == CSerialPort::kReadFailed)
            Log("*** Comm error during controller sync ***");
        else
            Log(BootFormat("*** Received %d during controller sync ***", b));
        return true;
    }
    Log("*** No response while attempting controller sync ***");
    return true;
}

bool CBootLoader::Continuation()
{
    m_pPort->WriteByte(0x55);
    const int b = m_pPort->ReadByte();
    if (b == 0xAA)
        return false;
    if (b == CSerialPort::kNothingReceived)
        Log("*** No response while waiting for continue ***");
    else
        Log(BootFormat("*** Received 0x%x while waiting for continue ***", static_cast<unsigned>(b)));
    return true;
}

bool CBootLoader::LoadLoader()
{
    // The length goes in two bytes: a loader that does not fit is not sent.
    if (m_loader.empty() || m_loader.size() > 0xFFFF)
        return true;
    const auto length = static_cast<std::uint16_t>(m_loader.size());
    // The high byte goes first, and both bytes are sent before either echo is read: a length of
    // 0x0A34 sends 0x0A, 0x34 and then expects them back in that order.
    m_pPort->WriteByte(static_cast<std::uint8_t>(length >> 8));
    m_pPort->WriteByte(static_cast<std::uint8_t>(length));
    if (m_pPort->ReadAndCompare(static_cast<std::uint8_t>(length >> 8))) {
        Log("*** Loader length MSB readback error ***");
        return true;
    }
    if (m_pPort->ReadAndCompare(static_cast<std::uint8_t>(length))) {
        Log("*** Loader length LSB readback error ***");
        return true;
    }
    for (std::size_t i = 0; i < m_loader.size(); ++i) {
        // Each byte must come back before the next one is sent, so the logged index is that of the
        // byte whose echo failed.
        m_pPort->WriteByte(m_loader[i]);
        if (m_pPort->ReadAndCompare(m_loader[i])) {
            Log(BootFormat("*** Loader data[%d] readback error ***", static_cast<int>(i)));
            return true;
        }
    }
    return false;
}

bool CBootLoader::WaitForErase()
{
    // Silence throughout ends the wait as well: the loader may have erased
    // without saying so.
    for (int i = 0; i < 100; ++i) {
        const int b = m_pPort->ReadByte();
        if (b == 0xAA)
            return false;
        if (b == CSerialPort::kNothingReceived)
            continue;
        Log(BootFormat("*** Received 0x%x waiting for controller erase ***", static_cast<unsigned>(b)));
        return true;
    }
    return false;
}

void CBootLoader::Report(int code, std::uint8_t expected)
{
    // A nonzero code is either one of the port's own error codes or the letter that came in place
    // of the expected one; the named codes are sorted out first.
    switch (code) {
    case CSerialPort::kNothingReceived: Log("Timeout waiting for response..."); return;
    case CSerialPort::kEchoDiffers: Log("Incorrect character echo in response..."); return;
    case CSerialPort::kNotDle: Log("DLE sequence in response..."); return;
    case CSerialPort::kWrongCount: Log("Incorrect byte count in response..."); return;
    case CSerialPort::kReadFailed: Log("IO error in receiving response..."); return;
    default: break;
    }
    // A code of 0x45 with 'C' expected is logged as "Received DLE-E (0x45) when expecting
    // DLE-C...".
    const unsigned letter = static_cast<unsigned>(code & 0xFF);
    Log(BootFormat("Received DLE-%c (0x%02x) when expecting DLE-%c...", static_cast<char>(letter), letter,
                   static_cast<char>(expected)));
}

// Sends a command letter and waits for the same letter as its acknowledgement, which ReadAck
// reports as 0. Commands that take data send it only after this.
bool CBootLoader::Command(std::uint8_t letter)
{
    m_pPort->SendCommandByte(letter);
    const int code = m_pPort->ReadAck(letter);
    if (code != 0)
        Report(code, letter);
    return code != 0;
}

// Reads the second acknowledgement, 'C', which follows an address, an erase or a page write once
// the command itself was acknowledged.
bool CBootLoader::Completion()
{
    const int code = m_pPort->ReadAck('C');
    if (code != 0)
        Report(code, 'C');
    return code != 0;
}

bool CBootLoader::SetAddress(std::uint32_t address)
{
    if (Command('a'))
        return true;
    // The loader takes a page number, so 0x123400 goes out as 0x1234 and the low eight bits are
    // dropped. Fits keeps the addresses below 0x1000000, so the number fits in 16 bits.
    const int echo = m_pPort->SendWord(static_cast<std::uint16_t>(address >> 8));
    if (echo != 0) {
        Report(echo, 'a');
        return true;
    }
    return Completion();
}

bool CBootLoader::EraseSector()
{
    // The command carries no address, so SetAddress must have chosen the sector before; the
    // completion is read only when the command was acknowledged.
    return Command('e') || Completion();
}

bool CBootLoader::WritePage(std::size_t offset)
{
    if (Command('w'))
        return true;
    // No address goes with the page either: it lands where the last set address or the page
    // written before left the loader, which is what BootCopyPlan counts on.
    const int echo = m_pPort->SendBytesEchoed(m_image.data() + offset, static_cast<int>(kBootPageSize));
    if (echo != 0) {
        Report(echo, 'w');
        return true;
    }
    return Completion();
}

bool CBootLoader::EraseRegion()
{
    // Erases the whole region before the copy begins. CopyImage skips pages of 0xFF, which read as
    // 0xFF only because their sectors were erased here.
    for (std::uint32_t s = 0; s < m_Header.SectorCount(); ++s) {
        const std::uint32_t address = m_Header.CopyAddress() + s * kBootSectorSize;
        Log(BootFormat("- Erase VFS2 sector at 0x%06x", static_cast<unsigned>(address)));
        if (SetAddress(address) || EraseSector())
            return true;
    }
    Log("- Erase complete");
    return false;
}

bool CBootLoader::CopyImage()
{
    // The plan cannot be empty here, since ReadImage took only a full-size image and Program has
    // checked Fits.
    for (const BootCopyStep& step : BootCopyPlan(m_image, m_Header)) {
        switch (step.kind) {
        case BootCopyStep::kSector:
            Log(BootFormat("- Write VFS2 sector at 0x%06x", static_cast<unsigned>(step.address)));
            if (SetAddress(step.address))
                return true;
            break;
        case BootCopyStep::kSetAddress:
            if (SetAddress(step.address))
                return true;
            break;
        case BootCopyStep::kWritePage:
            if (WritePage(step.offset))
                return true;
            break;
        }
    }
    Log("- External flash copy complete");
    return false;
}

bool CBootLoader::StartProgrammer()
{
    Log("- Start Renesas programmer");
    // No completion is awaited after 'p': what the controller sends next are the progress messages
    // that FollowProgress reads.
    return SetAddress(m_Header.StartAddress()) || Command('p');
}

bool CBootLoader::FollowProgress()
{
    // A fresh object for each run, so that its count of empty reads starts over.
    CBootProgress progress;
    for (;;) {
        std::uint8_t message[2] = {0, 0};
        const int n = m_pPort->Read(message, 2);
        // A negative count must not reach the span, where it would turn into a huge size. Zero,
        // one or two bytes go to Take, which tells them apart.
        const BootProgressStep step =
            n < 0 ? progress.ReadFailed() : progress.Take(std::span<const std::uint8_t>(message, n));
        Log(step.line);
        if (step.end != BootProgressEnd::kGoOn)
            return step.end == BootProgressEnd::kFailed;
    }
}
