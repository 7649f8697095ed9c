#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Makes small C3D files byte by byte from the format's public layout, in
// the number format of a processor type (1 Intel, 2 DEC, 3 MIPS), for the
// tests and the fuzz seeds. Independent of the library's loader.
class C3dBuilder
{
public:
    struct Point
    {
        double x, y, z; // file units
        bool seen;
        int residual = 0; // the residual byte of an integer point
    };

    explicit C3dBuilder(int type) : mType(type) {}

    std::string Int16(int value) const
    {
        const uint16_t bits = static_cast<uint16_t>(value);
        std::string out(2, '\0');
        out[0] = static_cast<char>(mType == 3 ? bits >> 8 : bits & 0xFF);
        out[1] = static_cast<char>(mType == 3 ? bits & 0xFF : bits >> 8);
        return out;
    }

    std::string Float(float value) const
    {
        unsigned char b[4];
        std::memcpy(b, &value, 4);
        std::string out(4, '\0');
        if (mType == 1) {
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<char>(b[i]);
        } else if (mType == 3) {
            for (int i = 0; i < 4; ++i)
                out[i] = static_cast<char>(b[3 - i]);
        } else {
            // DEC F-floating: the 16-bit halves swapped, the exponent 2 up.
            const bool zero = value == 0.0f;
            out[0] = static_cast<char>(b[2]);
            out[1] = static_cast<char>(zero ? 0 : b[3] + 1);
            out[2] = static_cast<char>(b[0]);
            out[3] = static_cast<char>(b[1]);
        }
        return out;
    }

    // A parameter record: name, group id, type (-1, 1, 2, 4), sizes in file
    // order and data bytes; offset -1 for the right next offset.
    std::string Parameter(const std::string& name, int group, int type, const std::vector<int>& sizes,
                          const std::string& data, int offset = -1) const
    {
        std::string body;
        body += static_cast<char>(type);
        body += static_cast<char>(sizes.size());
        for (int size : sizes)
            body += static_cast<char>(size);
        body += data;
        body += '\0';
        std::string out;
        out += static_cast<char>(name.size());
        out += static_cast<char>(group);
        out += name;
        out += Int16(offset >= 0 ? offset : static_cast<int>(body.size()) + 2);
        return out + body;
    }
    std::string Group(const std::string& name, int id) const
    {
        std::string out;
        out += static_cast<char>(name.size());
        out += static_cast<char>(-id);
        out += name;
        out += Int16(3);
        out += '\0';
        return out;
    }
    std::string Text(const std::string& name, int group, const std::string& text) const
    {
        return Parameter(name, group, -1, {static_cast<int>(text.size())}, text);
    }
    std::string Labels(const std::vector<std::string>& labels, int width, const std::string& name = "LABELS") const
    {
        std::string data;
        for (const std::string& label : labels)
            data += (label + std::string(static_cast<size_t>(width), ' ')).substr(0, static_cast<size_t>(width));
        return Parameter(name, 1, -1, {width, static_cast<int>(labels.size())}, data);
    }

    // The whole file: header, parameter section (POINT group with UNITS,
    // screen axes and labels, then extra records) and frames[frame][point].
    std::string File(float scale, float rate, int first, const std::vector<std::vector<Point>>& frames, int points,
                     const std::vector<std::string>& labels, const std::string& units = "mm",
                     const std::string& extra = "", int analog = 0, int lastOverride = -1) const
    {
        std::string parameters;
        parameters += Group("POINT", 1);
        parameters += Text("UNITS", 1, units);
        parameters += Text("X_SCREEN", 1, mXScreen);
        parameters += Text("Y_SCREEN", 1, mYScreen);
        if (!labels.empty())
            parameters += Labels(labels, 16);
        parameters += extra;
        const int blocks = static_cast<int>((4 + parameters.size() + 511) / 512);
        std::string section;
        section += '\x01';
        section += '\x50';
        section += static_cast<char>(blocks);
        section += static_cast<char>(83 + mType);
        section += parameters;
        section.resize(static_cast<size_t>(blocks) * 512, '\0');
        const int dataStart = 2 + blocks;

        std::string header;
        header += '\x02';
        header += '\x50';
        header += Int16(points);
        header += Int16(analog);
        header += Int16(first);
        header += Int16(lastOverride >= 0 ? lastOverride : first + static_cast<int>(frames.size()) - 1);
        header += Int16(0);
        header += Float(scale);
        header += Int16(mDataStartOverride >= 0 ? mDataStartOverride : dataStart);
        header += Int16(1);
        header += Float(rate);
        header.resize(298, '\0');
        header += Int16(12345);
        header += Int16(0);
        header.resize(512, '\0');

        std::string data;
        for (const std::vector<Point>& frame : frames) {
            for (const Point& p : frame) {
                if (scale >= 0.0f) {
                    data += Int16(static_cast<int>(std::lround(p.x / scale)));
                    data += Int16(static_cast<int>(std::lround(p.y / scale)));
                    data += Int16(static_cast<int>(std::lround(p.z / scale)));
                    // The cameras in the high byte (its top bit for a
                    // point not seen), the residual in the low one.
                    data += Int16(((p.seen ? 0x05 : 0x80) << 8) | (p.residual & 0xFF));
                } else {
                    data += Float(static_cast<float>(p.x));
                    data += Float(static_cast<float>(p.y));
                    data += Float(static_cast<float>(p.z));
                    data += Float(p.seen ? 0.0f : -1.0f);
                }
            }
            for (int a = 0; a < analog; ++a)
                data += scale >= 0.0f ? Int16(7) : Float(7.0f);
        }
        return header + section + data;
    }

    std::string mXScreen = "+X";
    std::string mYScreen = "+Z";
    int mDataStartOverride = -1;

private:
    int mType;
};
