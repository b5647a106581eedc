#pragma once
// Builds small GIF89a files byte by byte: a four-colour global table and
// frames whose pixels are written as LZW codes that never grow past three
// bits (a clear code before every pixel), which every decoder reads.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <vector>

class GifBuilder {
public:
    // Colour indexes of the global table.
    enum { Black = 0, Red = 1, Blue = 2, Green = 3 };

    GifBuilder(int width, int height) : m_width(width), m_height(height) {}

    struct Frame {
        int left = 0;
        int top = 0;
        int width = 1;
        int height = 1;
        std::vector<std::uint8_t> pixels;  // colour indexes, row by row
        int delay = -1;                    // -1: no graphic control extension
        int disposal = 0;
        int transparent = -1;              // colour index shown as transparent
    };

    GifBuilder& frame(const Frame& f)
    {
        m_frames.push_back(f);
        return *this;
    }
    GifBuilder& comment(const char* text)
    {
        m_comments.emplace_back(text);
        return *this;
    }

    QByteArray bytes() const
    {
        QByteArray b("GIF89a");
        le16(b, m_width);
        le16(b, m_height);
        b.append(char(0x91));  // global table of 4 colours
        b.append(char(0)).append(char(0));
        const std::uint8_t table[] = {0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0};
        b.append(reinterpret_cast<const char*>(table), sizeof table);
        // A looping application extension and the comments go first; both are skipped.
        b.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
        for (const QByteArray& c : m_comments) {
            b.append("\x21\xFE", 2).append(char(c.size())).append(c).append(char(0));
        }
        for (const Frame& f : m_frames) {
            if (f.delay >= 0) {
                b.append("\x21\xF9\x04", 3);
                b.append(char((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
                le16(b, f.delay);
                b.append(char(f.transparent >= 0 ? f.transparent : 0)).append(char(0));
            }
            b.append(char(0x2C));
            le16(b, f.left);
            le16(b, f.top);
            le16(b, f.width);
            le16(b, f.height);
            b.append(char(0));  // no local table
            b.append(char(2));  // LZW minimum code size
            const QByteArray lzw = codes(f.pixels);
            for (qsizetype at = 0; at < lzw.size(); at += 255) {
                const QByteArray part = lzw.mid(at, 255);
                b.append(char(part.size())).append(part);
            }
            b.append(char(0));
        }
        b.append(char(0x3B));
        return b;
    }

private:
    static void le16(QByteArray& b, int v)
    {
        b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }

    static QByteArray codes(const std::vector<std::uint8_t>& pixels)
    {
        std::vector<int> c;
        for (std::uint8_t p : pixels) {
            c.push_back(4);  // clear
            c.push_back(p);
        }
        c.push_back(5);  // end of information
        QByteArray out;
        unsigned acc = 0;
        int bits = 0;
        for (int code : c) {
            acc |= unsigned(code) << bits;
            bits += 3;
            while (bits >= 8) {
                out.append(char(acc & 0xFF));
                acc >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            out.append(char(acc & 0xFF));
        return out;
    }

    int m_width;
    int m_height;
    std::vector<Frame> m_frames;
    std::vector<QByteArray> m_comments;
};
