/*
 * Opens installed font files with FreeType for rasterising and HarfBuzz for shaping, and picks a
 * face for each character. Load runs BuildChain once per style; that walks the candidate paths of
 * each role and has LoadFace append what it opens to faces_. The chains hold indices into faces_,
 * so both styles can share a face, and faces are only appended, which keeps those indices valid.
 * Failures to find or open a font do not throw: they become messages in problems_, and Shared logs
 * them.
 */
#include "engine/render/text/FontCollection.h"
#include "engine/core/Log.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace gh {

struct FontCollection::Library {
    FT_Library ft = nullptr;
    // Runs after the body of ~FontCollection, because members are destroyed last, so the faces are
    // closed before their library.
    ~Library()
    {
        if (ft) FT_Done_FreeType(ft);
    }
};

uint32_t FontFace::GlyphIndex(char32_t cp) const
{
    hb_codepoint_t g = 0;
    // Glyph 0 is the font's missing-glyph entry, so 0 can also stand for "no font" and "no
    // mapping".
    return hbFont && hb_font_get_nominal_glyph(hbFont, cp, &g) ? g : 0;
}

FontCollection::FontCollection() : lib_(std::make_unique<Library>())
{
    if (FT_Init_FreeType(&lib_->ft) != 0) {
        // Load tests this null and returns a collection without faces, whose only content is the
        // message below.
        lib_->ft = nullptr;
        problems_.push_back("Text: FreeType could not start; no text can be drawn");
    }
}

FontCollection::~FontCollection()
{
    // The faces must be closed here in the body, while lib_ is still alive. The style chains hold
    // plain indices and own nothing.
    for (auto& f : faces_) {
        if (f->hbFont) hb_font_destroy(f->hbFont);
        if (f->ftFace) FT_Done_Face(f->ftFace);
    }
}

std::vector<FontChoice> FontCollection::DefaultChain(FontStyle style)
{
    // GRAVHAND_FONT_DIR lets a system with fonts elsewhere point at them; the file names stay.
    std::vector<std::string> dirs;
    // An empty value counts as unset; it would otherwise give paths at the root, such as
    // /DejaVuSans.ttf.
    if (const char* extra = std::getenv("GRAVHAND_FONT_DIR"); extra && *extra) dirs.push_back(extra);
    // Pairs one file name with each folder, the extra folder first. With /opt/f as the extra
    // folder, droid gives /opt/f/DroidSansFallbackFull.ttf and then the same name under
    // /usr/share/fonts/truetype/droid.
    auto in = [&dirs](std::initializer_list<std::string> standard, const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& d : dirs) out.push_back(d + "/" + file);
        for (const std::string& d : standard) out.push_back(d + "/" + file);
        return out;
    };
    const std::initializer_list<std::string> noto = {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto",
                                                     "/usr/share/fonts/google-noto"};
    const std::initializer_list<std::string> dejavu = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                                       "/usr/share/fonts/TTF"};
    const std::initializer_list<std::string> wqy = {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wqy-microhei"};
    const std::initializer_list<std::string> droid = {"/usr/share/fonts/truetype/droid"};
    const std::initializer_list<std::string> notoCjk = {"/usr/share/fonts/opentype/noto"};
    const bool bold = style == FontStyle::Bold;
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    // Noto is tried in every folder before DejaVu is tried in one, so a system Noto wins over a
    // DejaVu file in the extra folder.
    FontChoice latin{"latin", join(in(noto, bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf"),
                                   in(dejavu, bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")),
                     true};
    // The first two candidates are the same for both styles. When the bold chain ends up with a
    // face not marked bold, BuildChain makes an emboldened twin of it.
    FontChoice cjk{"cjk", join(join(in(wqy, "wqy-microhei.ttc:0"), in(droid, "DroidSansFallbackFull.ttf")),
                               in(notoCjk, bold ? "NotoSansCJK-Bold.ttc:0" : "NotoSansCJK-Regular.ttc:0")),
                   false};
    // When Latin already fell back to this DejaVu file, BuildChain finds the same face again and
    // leaves the second link out.
    FontChoice symbols{"symbols", in(dejavu, bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"), false};
    // Symbols before CJK: arrows and stars in a Latin line then match its style. A page whose language
    // needs no CJK font does not download one, and says so with GRAVHAND_NO_CJK_FONT.
    if (const char* noCjk = std::getenv("GRAVHAND_NO_CJK_FONT"); noCjk && *noCjk) return {latin, symbols};
    return {latin, symbols, cjk};
}

std::shared_ptr<const FontCollection> FontCollection::Shared()
{
    // The static initialiser runs once, even with several threads calling, so each problem is
    // logged a single time.
    static std::shared_ptr<const FontCollection> shared = [] {
        auto c = Load(DefaultChain(FontStyle::Regular), DefaultChain(FontStyle::Bold));
        for (const std::string& p : c->problems()) Log::Error(p);
        return c;
    }();
    return shared;
}

std::shared_ptr<const FontCollection> FontCollection::Load(const std::vector<FontChoice>& regular,
                                                           const std::vector<FontChoice>& bold)
{
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<FontCollection> c(new FontCollection());
    if (!c->lib_->ft) return c;
    c->BuildChain(regular, FontStyle::Regular, c->regular_);
    // Copying the indices makes bold text use the very same faces, with no emboldening. A bold
    // list that is given but loads nothing leaves bold_ empty instead.
    if (bold.empty()) c->bold_ = c->regular_;
    else c->BuildChain(bold, FontStyle::Bold, c->bold_);
    return c;
}

// Adds at most one face per choice, in the order of the choices, which is the order FaceFor
// searches. A choice with no usable file adds a problem and the chain simply gets shorter.
void FontCollection::BuildChain(const std::vector<FontChoice>& choices, FontStyle style, std::vector<int>& chain)
{
    for (const FontChoice& choice : choices) {
        int loaded = -1;
        for (const std::string& candidate : choice.paths) {
            std::string path = candidate;
            int index = 0;
            // Splits off a face number only if something follows the last colon and no slash does:
            // "wqy-microhei.ttc:0" becomes the file and index 0, while "/a:b/c.ttf" stays whole.
            // Text that is not a number reads as 0.
            if (size_t colon = candidate.rfind(':'); colon != std::string::npos && colon + 1 < candidate.size() &&
                                                 candidate.find('/', colon) == std::string::npos) {
                path = candidate.substr(0, colon);
                index = std::atoi(candidate.c_str() + colon + 1);
            }
            std::error_code ec;
            // The error_code form does not throw on an unreadable folder. A missing candidate is
            // passed over silently and is named only if the whole choice fails.
            if (!std::filesystem::is_regular_file(path, ec)) continue;
            // The same file may serve several links (symbols and the Latin fallback).
            for (int i = 0; i < int(faces_.size()) && loaded < 0; ++i)
                if (faces_[size_t(i)]->path == path && faces_[size_t(i)]->faceIndex == index) loaded = i;
            if (loaded < 0) loaded = LoadFace(path, index, choice.role, style);
            if (loaded >= 0) break;
        }
        if (loaded < 0) {
            std::string tried;
            for (const std::string& p : choice.paths) tried += (tried.empty() ? "" : ", ") + p;
            std::string package = choice.role == "cjk" ? "fonts-wqy-microhei" : choice.role == "latin" ? "fonts-noto-core" : "fonts-dejavu-core";
            problems_.push_back("Text: no " + choice.role + " font found for " +
                                (style == FontStyle::Bold ? std::string("bold") : std::string("regular")) + " text (tried " +
                                tried + "); install " + package + " (scripts/setup does)");
            continue;
        }
        // A second entry of the same face could never be chosen, since the search stops at the
        // first one.
        if (std::find(chain.begin(), chain.end(), loaded) != chain.end()) continue;
        // This reference survives the LoadFace call below even if faces_ reallocates, because the
        // vector holds pointers and the FontFace itself does not move.
        FontFace& f = *faces_[size_t(loaded)];
        if (style == FontStyle::Bold && f.style != FontStyle::Bold && f.role == choice.role) {
            // A regular face in a bold chain: load a second copy that is emboldened when rasterised.
            int twin = LoadFace(f.path, f.faceIndex, choice.role, FontStyle::Bold);
            if (twin >= 0) {
                faces_[size_t(twin)]->syntheticBold = true;
                loaded = twin;
            }
        }
        chain.push_back(loaded);
    }
}

// Returns the new index in faces_, or -1 after recording a problem. Each early return closes the
// FreeType face it opened, since nothing owns it until the FontFace is stored.
int FontCollection::LoadFace(const std::string& path, int faceIndex, const std::string& role, FontStyle)
{
    FT_Face ft = nullptr;
    if (FT_New_Face(lib_->ft, path.c_str(), faceIndex, &ft) != 0) {
        problems_.push_back("Text: the font file " + path + " could not be read");
        return -1;
    }
    // A bitmap-only font has no units per em, on which the metrics below depend.
    if (!(ft->face_flags & FT_FACE_FLAG_SCALABLE)) {
        FT_Done_Face(ft);
        problems_.push_back("Text: the font file " + path + " has no outlines");
        return -1;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!blob) {
        FT_Done_Face(ft);
        problems_.push_back("Text: the font file " + path + " could not be mapped");
        return -1;
    }
    hb_face_t* hbFace = hb_face_create(blob, unsigned(faceIndex));
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face.
    // Dropping the local references at once leaves hb_font_destroy to release all three.
    hb_blob_destroy(blob);
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    auto face = std::make_unique<FontFace>();
    face->path = path;
    face->faceIndex = faceIndex;
    face->familyName = ft->family_name ? ft->family_name : path;
    face->role = role;
    // Taken from the file and not from the request, which is how BuildChain notices a regular face
    // in a bold chain.
    face->style = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FontStyle::Bold : FontStyle::Regular;
    // The fallback keeps the divisions below from dividing by zero.
    face->unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    // With one em scaled to unitsPerEm, HarfBuzz reports positions in font units.
    hb_font_set_scale(hbFont, face->unitsPerEm, face->unitsPerEm);
    const float em = float(face->unitsPerEm);
    face->ascender = float(ft->ascender) / em;
    face->descender = float(ft->descender) / em;
    // The height is the distance between baselines and the descender is negative. With 1000 units
    // per em, ascender 800, descender -200 and height 1100, the gap is (1100 - 1000) / 1000 = 0.1
    // em; a height of 950 is clamped to 0.
    face->lineGap = std::max(0.0f, float(ft->height - (ft->ascender - ft->descender)) / em);
    face->ftFace = ft;
    face->hbFont = hbFont;
    faces_.push_back(std::move(face));
    return int(faces_.size()) - 1;
}

const std::vector<int>& FontCollection::chain(FontStyle style) const
{
    return style == FontStyle::Bold ? bold_ : regular_;
}

int FontCollection::FaceFor(char32_t cp, FontStyle style) const
{
    const std::vector<int>& c = chain(style);
    for (int index : c)
        if (faces_[size_t(index)]->GlyphIndex(cp) != 0) return index;
    // The first face then draws its missing-glyph box; -1 means nothing was loaded for this
    // style's chain.
    return c.empty() ? -1 : c.front();
}

} // namespace gh
