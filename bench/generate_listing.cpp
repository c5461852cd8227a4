// generate_listing [--many-angles] SIZE [SEED] > listing.txt
//
// Writes a deterministic board listing of about SIZE bytes (suffixes K, M, G) to
// standard output: a free section of tracks, vias, arcs, texts and outlines,
// then a component section of parts, each a "Bauteil" line, its "Gehaeuse"
// line, its pads, its silkscreen and its two texts, closed by a final "END".
// Every line converts; a few lie on layers outside the layer map and are
// passed over, as in a real export. The same SIZE and SEED give the same bytes
// on every machine: the generator has its own random numbers and its own
// number formatting.
//
// --many-angles makes two in five free primitives arcs and gives arcs and
// texts angles of every kind: negative, beyond a turn, far beyond, with up to
// six decimals, at multiples of 15 degrees and at the quarters, for the
// preview's comparisons between builds. Without it the listing is unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// splitmix64: small, fast, and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number in [low, high].
    long Between(long low, long high) {
        return low + static_cast<long>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // True with the given chance in percent.
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <std::size_t N>
    std::string_view Pick(const std::string_view (&items)[N]) {
        return items[Next() % N];
    }

private:
    std::uint64_t state_;
};

// Names hold none of the keywords ("END" included), so each line is exactly
// the record its first field names.
constexpr std::string_view kSignals[] = {"GND",  "VCC", "+5V",   "+3V3", "SDA", "SCL", "MOSI",
                                         "MISO", "SCK", "RESET", "TXD",  "RXD", "CLK", "N$"};
constexpr std::string_view kPackages[] = {"R0805", "C0603", "SO08",  "DIL14",
                                          "TO220", "SOT23", "QFP44", "PINHD-1X6"};
constexpr std::string_view kValues[] = {"10k",     "100nF", "4u7",    "LM358",
                                        "74HC595", "BC547", "1N4148", "22pF"};
constexpr std::string_view kPrefixes[] = {"R", "C", "IC", "Q", "D", "X", "L"};
constexpr std::string_view kTexts[] = {"REV 2", "TOP", "BOTTOM", "POWER IN", "GND", "PROG", "J1"};

class Listing {
public:
    Listing(std::uint64_t seed, bool manyAngles) : random_(seed), manyAngles_(manyAngles) {
        line_.reserve(512);
    }

    std::uint64_t Bytes() const { return bytes_; }
    std::uint64_t Lines() const { return lines_; }

    void Header() {
        Field("Padloom benchmark board");
        End();
        Field("BEGIN");
        End();
    }

    // Free section: mostly tracks, then vias, texts, arcs, outlines and
    // lines of other kinds that the conversion passes over.
    void FreePrimitive() {
        if (manyAngles_ && random_.Chance(40)) {
            Arc(FreeLayer());
            return;
        }
        const long kind = random_.Between(1, 100);
        if (kind <= 62) {
            Track(FreeLayer(), 150, 1000);
        } else if (kind <= 80) {
            Pad(random_.Between(600, 1400));
        } else if (kind <= 88) {
            Text(FreeLayer(), random_.Pick(kTexts), 1270, 2540);
        } else if (kind <= 94) {
            Arc(FreeLayer());
        } else if (kind <= 97) {
            Rectangle(random_.Chance(80) ? 20 : 2);
        } else {
            Other();
        }
    }

    void OpenComponents() {
        Field("Bauteil");
        Field("Bauteile");
        End();
    }

    // One part: its marker, its package, 2 to 16 pads, an outline of
    // silkscreen lines, sometimes an arc or a rectangle, and its two texts.
    void Component() {
        ++component_;
        const long x = random_.Between(2000, 158000);
        const long y = random_.Between(2000, 98000);
        const std::string name = std::string(random_.Pick(kPrefixes)) + std::to_string(component_);
        Field("Bauteil");
        Field(name);
        Field(random_.Pick(kValues));
        End();
        Field("Gehaeuse");
        Field(random_.Pick(kPackages));
        Field(name);
        Field(random_.Pick(kValues));
        Field("0");
        Number(x);
        Number(y);
        Field("0");
        Field("0");
        Field("1");
        Rotation();
        End();
        const long pads = 2 + 2 * random_.Between(0, 7);
        for (long i = 0; i < pads; ++i) {
            Pad(random_.Between(1000, 1800));
        }
        for (int side = 0; side < 4; ++side) {
            Track(21, 127, 254);
        }
        if (random_.Chance(20)) {
            Arc(21);
        }
        if (random_.Chance(10)) {
            Rectangle(21);
        }
        Text(25, name, 1016, 1524);  // name layer: passed over
        Text(21, random_.Pick(kValues), 1016, 1524);
    }

    void CloseComponents() {
        Field("END");
        End();
    }

    // Hands the finished lines on; records are built whole, then written.
    void Write(std::FILE* out) {
        std::fwrite(line_.data(), 1, line_.size(), out);
        line_.clear();
        lineStart_ = 0;
    }

private:
    long FreeLayer() {
        const long pick = random_.Between(1, 100);
        if (pick <= 45)
            return 16;
        if (pick <= 88)
            return 2;
        if (pick <= 96)
            return 20;
        return 51;  // documentation layer: passed over
    }

    void Track(long layer, long minWidth, long maxWidth) {
        Field("Linie");
        Number(layer);
        Field(random_.Pick(kSignals));
        Field("0");
        Field("1");
        const long x = random_.Between(0, 160000);
        const long y = random_.Between(0, 100000);
        Number(x);
        Number(y);
        Number(x + random_.Between(-8000, 8000));
        Number(y + random_.Between(-8000, 8000));
        Number(random_.Between(minWidth, maxWidth));
        End();
    }

    void Arc(long layer) {
        Field("Torus");
        Number(layer);
        Field(random_.Pick(kSignals));
        Field("0");
        Field("1");
        Number(random_.Between(0, 160000));
        Number(random_.Between(0, 100000));
        Number(random_.Between(500, 20000));
        Number(random_.Between(150, 600));
        Field("0");
        Angle();
        Angle();
        End();
    }

    void Text(long layer, std::string_view text, long minHeight, long maxHeight) {
        Field("Text");
        Number(layer);
        Field("vector");
        Field("0");
        Field("1");
        Real(random_.Between(0, 160000), random_.Between(0, 99));
        Real(random_.Between(0, 100000), random_.Between(0, 99));
        Field(text);
        Number(random_.Between(minHeight, maxHeight));
        for (int i = 10; i <= 16; ++i) {
            Field("0");
        }
        Rotation();
        End();
    }

    void Pad(long size) {
        Field("Punkt");
        Field("1");
        Field(random_.Pick(kSignals));
        Field("0");
        Field("1");
        Number(random_.Between(0, 160000));
        Number(random_.Between(0, 100000));
        Field("round");
        Number(size);
        Number(size);
        Field("0");
        Number(size / 2 + random_.Between(0, 100));
        End();
    }

    void Rectangle(long layer) {
        Field("Rechteck");
        Number(layer);
        Field("outline");
        Field("0");
        Field("1");
        Real(random_.Between(0, 150000), random_.Between(0, 9));
        Real(random_.Between(0, 90000), random_.Between(0, 9));
        Number(random_.Between(254, 20000));
        Number(random_.Between(254, 20000));
        End();
    }

    void Other() {
        Field("Signal");
        Field(random_.Pick(kSignals));
        Number(random_.Between(1, 40));
        End();
    }

    void Angle() {
        if (manyAngles_) {
            AnyAngle();
            return;
        }
        if (random_.Chance(75)) {
            Number(90 * random_.Between(0, 3));
        } else {
            Real(random_.Between(0, 359), random_.Between(1, 99));
        }
    }

    // Every kind of angle a listing could hold.
    void AnyAngle() {
        const long kind = random_.Between(1, 100);
        if (kind <= 15) {
            Number(90 * random_.Between(-8, 8));
        } else if (kind <= 30) {
            Number(15 * random_.Between(-48, 48));
        } else if (kind <= 75) {
            SignedReal(random_.Between(0, 720), random_.Between(1, 6));
        } else if (kind <= 90) {
            Real(random_.Between(0, 359), random_.Between(1, 99));
        } else {
            SignedReal(random_.Between(0, 10000000), random_.Between(0, 3));
        }
    }

    void Rotation() {
        if (manyAngles_) {
            // The conversion rounds a text's rotation to a whole degree.
            Number(random_.Between(-720, 720));
            return;
        }
        if (random_.Chance(90)) {
            Number(90 * random_.Between(0, 3));
        } else {
            Real(random_.Between(0, 359), 5);
        }
    }

    // Every field is followed by its tab; the text after the last tab is
    // never a field, so a line ends with a tab before its line end.
    void Field(std::string_view text) {
        line_.append(text);
        line_.push_back('\t');
    }

    void Number(long value) {
        line_.append(std::to_string(value));
        line_.push_back('\t');
    }

    // whole.fraction with the fraction's digits as given (5 -> ".5", 25 -> ".25").
    void Real(long whole, long fraction) {
        line_.append(std::to_string(whole));
        line_.push_back('.');
        line_.append(std::to_string(fraction));
        line_.push_back('\t');
    }

    // whole and a fraction of `digits` random digits, negative at random; the
    // sign stays when the whole is 0 ("-0.25").
    void SignedReal(long whole, long digits) {
        if (random_.Chance(50)) {
            line_.push_back('-');
        }
        line_.append(std::to_string(whole < 0 ? -whole : whole));
        if (digits > 0) {
            line_.push_back('.');
            for (long i = 0; i < digits; ++i) {
                line_.push_back(static_cast<char>('0' + random_.Between(0, 9)));
            }
        }
        line_.push_back('\t');
    }

    void End() {
        line_.append("\r\n");
        bytes_ += line_.size() - lineStart_;
        lineStart_ = line_.size();
        ++lines_;
    }

    Random random_;
    bool manyAngles_;
    std::string line_;
    std::size_t lineStart_ = 0;
    std::uint64_t bytes_ = 0;
    std::uint64_t lines_ = 0;
    long component_ = 0;
};

std::uint64_t ParseSize(const char* text) {
    char* end = nullptr;
    std::uint64_t size = std::strtoull(text, &end, 10);
    switch (*end) {
        case 'G':
            size <<= 10;
            [[fallthrough]];
        case 'M':
            size <<= 10;
            [[fallthrough]];
        case 'K':
            size <<= 10;
            ++end;
            break;
        default:
            break;
    }
    return *end == '\0' ? size : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool manyAngles = argc >= 2 && std::string_view(argv[1]) == "--many-angles";
    if (manyAngles) {
        --argc;
        ++argv;
    }
    const std::uint64_t size = argc >= 2 ? ParseSize(argv[1]) : 0;
    if (argc < 2 || argc > 3 || size == 0) {
        std::fprintf(stderr,
                     "usage: generate_listing [--many-angles] SIZE[K|M|G] [SEED] > listing.txt\n");
        return 64;
    }
    const std::uint64_t seed = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 1;
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    Listing listing(seed, manyAngles);
    listing.Header();
    // About three fifths of a board's lines are free primitives.
    const std::uint64_t freeSection = size / 5 * 3;
    while (listing.Bytes() < freeSection) {
        listing.FreePrimitive();
        listing.Write(stdout);
    }
    listing.OpenComponents();
    while (listing.Bytes() < size) {
        listing.Component();
        listing.Write(stdout);
    }
    listing.CloseComponents();
    listing.Write(stdout);
    if (std::fflush(stdout) != 0) {
        std::perror("generate_listing");
        return 1;
    }
    std::fprintf(stderr, "%llu bytes, %llu lines\n",
                 static_cast<unsigned long long>(listing.Bytes()),
                 static_cast<unsigned long long>(listing.Lines()));
    return 0;
}
