// The fonts text is drawn with: a fallback chain per style, loaded from the system's installed font
// files, in this order — Latin (Noto Sans), symbols (DejaVu Sans), CJK (WenQuanYi Micro Hei: Chinese,
// Japanese kana and Korean Hangul) — and the choice of font for each character by glyph coverage.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;

namespace gh {

enum class FontStyle { Regular, Bold };

// One font file (or one face of a collection file).
struct FontFace {
    std::string path;
    int faceIndex = 0;
    std::string familyName;   // as the file names it ("Noto Sans")
    std::string role;         // "latin", "cjk" or "symbols"
    FontStyle style = FontStyle::Regular;
    bool syntheticBold = false; // a regular face standing in for bold: emboldened when rasterised
    int unitsPerEm = 1000;
    float ascender = 0.8f, descender = -0.2f, lineGap = 0; // em units, y up
    FT_FaceRec_* ftFace = nullptr;  // rasterising
    hb_font_t* hbFont = nullptr;    // shaping, in font units

    // The glyph index of `cp`, 0 when the face has none.
    uint32_t GlyphIndex(char32_t cp) const;
};

// Where one link of a fallback chain is looked for: the first path that loads wins.
struct FontChoice {
    std::string role;
    std::vector<std::string> paths; // a path may end in ":N" to pick face N of a collection
    bool required = false;          // missing: an error rather than a warning
};

class FontCollection {
public:
    ~FontCollection();
    FontCollection(const FontCollection&) = delete;
    FontCollection& operator=(const FontCollection&) = delete;

    // The default chains, loaded once per process on first use. Fonts missing from the system are
    // reported once in the log (with the package that brings them); text then falls back further, and
    // with no font at all it lays out as empty.
    static std::shared_ptr<const FontCollection> Shared();
    // Chains from explicit choices (tests, tools). `bold` may be empty: bold text then uses `regular`.
    static std::shared_ptr<const FontCollection> Load(const std::vector<FontChoice>& regular,
                                                       const std::vector<FontChoice>& bold);
    static std::vector<FontChoice> DefaultChain(FontStyle style);

    bool empty() const { return faces_.empty(); }
    int faceCount() const { return int(faces_.size()); }
    const FontFace& face(int index) const { return *faces_[size_t(index)]; }
    // The chain of a style, as face indices, primary first.
    const std::vector<int>& chain(FontStyle style) const;
    // The first face of the chain that has a glyph for `cp`; the primary face when none has (it draws
    // its missing-glyph box); -1 when the collection is empty.
    int FaceFor(char32_t cp, FontStyle style) const;
    // Messages about fonts that could not be found, as logged.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    FontCollection();
    int LoadFace(const std::string& path, int faceIndex, const std::string& role, FontStyle style);
    void BuildChain(const std::vector<FontChoice>& choices, FontStyle style, std::vector<int>& chain);

    struct Library;
    std::unique_ptr<Library> lib_;
    std::vector<std::unique_ptr<FontFace>> faces_;
    std::vector<int> regular_, bold_;
    std::vector<std::string> problems_;
};

} // namespace gh
