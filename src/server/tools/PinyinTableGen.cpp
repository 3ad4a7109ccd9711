// Build-time tool: turns the Unihan reading file into the compact reading table
// that the program carries for its pytable start-up rows.
//
//   serials_pinyin_gen <Unihan_Readings.txt or .txt.bz2> <output .cpp>
//
// Output: a source defining kPinyinTableData, one line per character,
// "<character in UTF-8>\t<reading> <count>[ <reading> <count>...]\n", readings
// most common first. Readings are toneless lower-case pinyin with u-umlaut
// written "v"; readings that differ only by tone are merged and their
// frequencies added. Only characters that GBK stores in two bytes are kept,
// since only those are looked up as Chinese characters.

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Reading
{
    std::string py;
    long counts = 0;
};

struct CharReadings
{
    std::vector<Reading> pinlu;
    std::vector<std::string> mandarin;
};

bool readAll(const std::string &path, std::string &text)
{
    FILE *in = nullptr;
    const bool compressed = path.size() > 4 && path.compare(path.size() - 4, 4, ".bz2") == 0;
    if (compressed) {
        const std::string command = "bzip2 -dc '" + path + "'";
        in = popen(command.c_str(), "r");
    } else {
        in = std::fopen(path.c_str(), "rb");
    }
    if (!in)
        return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        text.append(buffer, n);
    const int status = compressed ? pclose(in) : std::fclose(in);
    return status == 0 && !text.empty();
}

void appendUtf8(std::string &out, unsigned cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i.
unsigned nextCodePoint(const std::string &text, size_t &i)
{
    const unsigned char c = text[i];
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    while (extra-- > 0 && i < text.size())
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

// Toneless ASCII form of a tone-marked reading; empty when a letter is unknown.
std::string toneless(const std::string &marked)
{
    static const std::map<unsigned, char> base = {
        { 0x0101, 'a' },
        { 0x00E1, 'a' },
        { 0x01CE, 'a' },
        { 0x00E0, 'a' },
        { 0x0113, 'e' },
        { 0x00E9, 'e' },
        { 0x011B, 'e' },
        { 0x00E8, 'e' },
        { 0x00EA, 'e' },
        { 0x1EBF, 'e' },
        { 0x1EC1, 'e' },
        { 0x012B, 'i' },
        { 0x00ED, 'i' },
        { 0x01D0, 'i' },
        { 0x00EC, 'i' },
        { 0x014D, 'o' },
        { 0x00F3, 'o' },
        { 0x01D2, 'o' },
        { 0x00F2, 'o' },
        { 0x016B, 'u' },
        { 0x00FA, 'u' },
        { 0x01D4, 'u' },
        { 0x00F9, 'u' },
        { 0x00FC, 'v' },
        { 0x01D6, 'v' },
        { 0x01D8, 'v' },
        { 0x01DA, 'v' },
        { 0x01DC, 'v' },
        { 0x0144, 'n' },
        { 0x0148, 'n' },
        { 0x01F9, 'n' },
        { 0x1E3F, 'm' },
    };
    std::string plain;
    for (size_t i = 0; i < marked.size();) {
        const unsigned cp = nextCodePoint(marked, i);
        if (cp >= 'a' && cp <= 'z') {
            plain += char(cp);
        } else if (cp >= 0x0300 && cp <= 0x036F) {
            continue; // combining tone mark
        } else if (auto it = base.find(cp); it != base.end()) {
            plain += it->second;
        } else {
            return std::string();
        }
    }
    return plain;
}

bool isDoubleByteGbk(iconv_t cd, unsigned cp)
{
    std::string utf8;
    appendUtf8(utf8, cp);
    char out[8];
    char *inPtr = utf8.data();
    size_t inLeft = utf8.size();
    char *outPtr = out;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return false;
    return sizeof out - outLeft == 2;
}

void addReading(std::vector<Reading> &readings, const std::string &py, long counts)
{
    if (py.empty())
        return;
    for (Reading &r : readings) {
        if (r.py == py) {
            r.counts += counts;
            return;
        }
    }
    readings.push_back({ py, counts });
}

std::string cEscaped(const std::string &line)
{
    std::string out;
    for (unsigned char c : line) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: serials_pinyin_gen <Unihan_Readings.txt[.bz2]> <output.cpp>\n";
        return 2;
    }
    std::string text;
    if (!readAll(argv[1], text)) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }

    std::map<unsigned, CharReadings> chars;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("U+", 0) != 0)
            continue;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos)
            continue;
        const std::string field = line.substr(tab1 + 1, tab2 - tab1 - 1);
        if (field != "kHanyuPinlu" && field != "kMandarin")
            continue;
        const unsigned cp = unsigned(std::stoul(line.substr(2, tab1 - 2), nullptr, 16));
        std::istringstream values(line.substr(tab2 + 1));
        std::string value;
        while (values >> value) {
            if (field == "kHanyuPinlu") {
                // reading(frequency)
                const size_t open = value.find('(');
                const long counts = open == std::string::npos ? 0 : std::atol(value.c_str() + open + 1);
                addReading(chars[cp].pinlu, toneless(value.substr(0, open)), counts);
            } else {
                chars[cp].mandarin.push_back(toneless(value));
            }
        }
    }

    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1)) {
        std::cerr << "iconv has no GBK\n";
        return 1;
    }
    std::ostringstream body;
    size_t charCount = 0;
    size_t rowCount = 0;
    for (auto &[cp, entry] : chars) {
        if (cp > 0xFFFF || !isDoubleByteGbk(cd, cp))
            continue;
        std::vector<Reading> readings = entry.pinlu;
        std::stable_sort(readings.begin(), readings.end(),
            [](const Reading &a, const Reading &b) { return a.counts > b.counts; });
        // The customary reading ranks above the other unmeasured ones.
        long rest = readings.empty() ? 1 : 0;
        for (const std::string &py : entry.mandarin) {
            if (py.empty() || std::any_of(readings.begin(), readings.end(), [&py](const Reading &r) {
                    return r.py == py;
                }))
                continue;
            readings.push_back({ py, rest });
            rest = 0;
        }
        if (readings.empty())
            continue;
        std::string out;
        appendUtf8(out, cp);
        out += '\t';
        for (size_t i = 0; i < readings.size(); ++i) {
            if (i > 0)
                out += ' ';
            out += readings[i].py + ' ' + std::to_string(readings[i].counts);
        }
        out += '\n';
        body << "    \"" << cEscaped(out) << "\"\n";
        ++charCount;
        rowCount += readings.size();
    }
    iconv_close(cd);

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << "// Generated from the Unihan readings by serials_pinyin_gen; do not edit.\n"
         << "extern const char kPinyinTableData[];\n"
         << "extern const int kPinyinTableRows;\n"
         << "const int kPinyinTableRows = " << rowCount << ";\n"
         << "const char kPinyinTableData[] =\n"
         << body.str() << "    \"\";\n";
    file.close();
    if (!file) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cout << "pinyin table: " << charCount << " characters, " << rowCount << " readings\n";
    return 0;
}
