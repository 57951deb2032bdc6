// bake: rasterise the game's SVG sprites into PNGs.
//
//   bake MANIFEST SRCDIR OUTDIR          writes OUTDIR/<name>.png for every sprite
//   bake --sheet MANIFEST SRCDIR OUT.png one contact sheet with all sprites
//
// Manifest lines: name frames width height xorigin yorigin   ('#' starts a comment)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// width and height measure one frame. A picture holds its frames side by side, so 4 frames of
// 100x80 need a 400x80 SVG.
struct Sprite {
    std::string name;
    int frames = 0, width = 0, height = 0, xorigin = 0, yorigin = 0;
};

// Reads on after a malformed line so that one run reports them all, then returns false; main bakes
// nothing in that case.
bool readManifest(const std::string& path, std::vector<Sprite>& out) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open manifest\n", path.c_str());
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the '\r' of a CRLF ending in place; without this a blank line in such a
        // file would count as malformed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream ss(line);
        Sprite s;
        std::string extra;
        // A successful read into extra means a seventh field, which rejects the line. A '#' after
        // the six values is rejected the same way, since it starts a comment only as the first
        // non-blank character.
        if (!(ss >> s.name >> s.frames >> s.width >> s.height >> s.xorigin >> s.yorigin) ||
            (ss >> extra) || s.frames < 1 || s.width < 1 || s.height < 1) {
            std::fprintf(stderr, "%s:%d: malformed line: %s\n", path.c_str(), lineNo, line.c_str());
            ok = false;
            continue;
        }
        out.push_back(s);
    }
    return ok;
}

// The caller owns the returned surface and must free it. On nullptr the reason has already been
// printed, so callers only count the failure.
SDL_Surface* loadChecked(const Sprite& s, const std::string& srcDir) {
    std::string file = srcDir + "/" + s.name + ".svg";
    SDL_Surface* surf = IMG_Load(file.c_str());
    if (!surf) {
        std::fprintf(stderr, "%s: cannot load %s: %s\n", s.name.c_str(), file.c_str(), IMG_GetError());
        return nullptr;
    }
    int w = s.frames * s.width, h = s.height;
    if (surf->w != w || surf->h != h) {
        std::fprintf(stderr, "%s: expected %dx%d, got %dx%d\n", s.name.c_str(), w, h, surf->w, surf->h);
        SDL_FreeSurface(surf);
        return nullptr;
    }
    return surf;
}

// A failed conversion answers false, which makes savePicture keep the file with its alpha channel.
bool everyPixelOpaque(SDL_Surface* surf) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        // Rows are stepped by pitch because SDL may pad them. RGBA32 fixes the byte order as R, G,
        // B, A on any machine, so alpha is byte 3 of each pixel.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}

// Opening at the end makes tellg the size in bytes; a file that cannot be opened gives -1.
long fileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

// A picture without a transparent pixel (a backdrop) is stored without its
// alpha channel when that makes the file smaller: it decodes faster too.
bool savePicture(SDL_Surface* surf, const std::string& out) {
    // The full picture is written first, so a later failure to convert to RGB or save the smaller
    // copy still leaves a usable PNG in place.
    if (IMG_SavePNG(surf, out.c_str()) != 0) return false;
    if (!everyPixelOpaque(surf)) return true;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGB24, 0);
    if (!rgb) return true;
    const std::string tmp = out + ".rgb";
    const bool saved = IMG_SavePNG(rgb, tmp.c_str()) == 0;
    SDL_FreeSurface(rgb);
    // Only a strictly smaller copy replaces the first file: 900 bytes against 1000 is renamed over
    // it, while equal sizes keep the original and delete the copy.
    if (saved && fileSize(tmp) < fileSize(out)) return std::rename(tmp.c_str(), out.c_str()) == 0;
    std::remove(tmp.c_str());
    return true;
}

// A sprite that fails is counted and skipped, so the others are still written; a single failure
// makes the exit code 1.
int bake(const std::vector<Sprite>& sprites, const std::string& srcDir, const std::string& outDir) {
    int failures = 0;
    for (const Sprite& s : sprites) {
        SDL_Surface* surf = loadChecked(s, srcDir);
        if (!surf) {
            ++failures;
            continue;
        }
        std::string out = outDir + "/" + s.name + ".png";
        if (!savePicture(surf, out)) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", s.name.c_str(), out.c_str(), IMG_GetError());
            ++failures;
        }
        SDL_FreeSurface(surf);
    }
    return failures ? 1 : 0;
}

// Contact sheet: sprites packed in rows over a grey checkerboard, each frame
// outlined so cell bleeding is easy to spot; full-screen pictures are halved.
int sheet(const std::vector<Sprite>& sprites, const std::string& srcDir, const std::string& outFile) {
    const int sheetW = 2048, pad = 8;
    // spr points into the caller's vector, which must stay unchanged until drawing is done. surf
    // is owned here and freed once it has been drawn.
    struct Placed { SDL_Surface* surf; const Sprite* spr; int x, y, scaleDiv; };
    std::vector<Placed> placed;
    int x = pad, y = pad, rowH = 0, failures = 0;
    for (const Sprite& s : sprites) {
        SDL_Surface* surf = loadChecked(s, srcDir);
        if (!surf) {
            ++failures;
            continue;
        }
        // A 720x1280 picture is taller than 600 and is placed at 360x640. A strip 4800 wide is
        // still 2400 after halving, over the 2032 that fit between the margins, so it ends at a
        // quarter, 1200.
        int div = (surf->w > sheetW / 2 || surf->h > 600) ? 2 : 1;
        int w = surf->w / div, h = surf->h / div;
        if (w > sheetW - 2 * pad) {  // very wide strips: halve again
            div *= 2;
            w = surf->w / div;
            h = surf->h / div;
        }
        // Starts a new row below the tallest picture of the current one. Two pictures 1000 wide
        // fit, as 1016 + 1000 + 8 is 2024; a third would start at 2024 and wraps.
        if (x + w + pad > sheetW) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        placed.push_back({surf, &s, x, y, div});
        x += w + pad;
        rowH = std::max(rowH, h);
    }
    // The height is known only once everything has been placed, which is why drawing needs a
    // second pass.
    int sheetH = y + rowH + pad;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        std::fprintf(stderr, "cannot create sheet: %s\n", SDL_GetError());
        return 1;
    }
    const int cell = 16;
    Uint32 light = SDL_MapRGBA(out->format, 140, 140, 140, 255);
    Uint32 dark = SDL_MapRGBA(out->format, 112, 112, 112, 255);
    for (int cy = 0; cy < sheetH; cy += cell)
        for (int cx = 0; cx < sheetW; cx += cell) {
            SDL_Rect r{cx, cy, cell, cell};
            SDL_FillRect(out, &r, ((cx / cell + cy / cell) & 1) ? dark : light);
        }
    Uint32 frameCol = SDL_MapRGBA(out->format, 255, 0, 255, 255);
    for (Placed& p : placed) {
        // Blending lets the checkerboard show through transparent pixels instead of being
        // overwritten by them.
        SDL_SetSurfaceBlendMode(p.surf, SDL_BLENDMODE_BLEND);
        SDL_Rect src{0, 0, p.surf->w, p.surf->h};
        SDL_Rect dst{p.x, p.y, p.surf->w / p.scaleDiv, p.surf->h / p.scaleDiv};
        if (p.scaleDiv == 1)
            SDL_BlitSurface(p.surf, &src, out, &dst);
        else
            SDL_BlitScaled(p.surf, &src, out, &dst);
        int fw = p.spr->width / p.scaleDiv, fh = p.spr->height / p.scaleDiv;
        for (int k = 0; k < p.spr->frames; ++k) {
            int fx = p.x + k * fw;
            // The lines lie one pixel outside their own frame. With p.x 8 and fw 100, frame 0
            // draws at columns 7 and 108, and 108 is the first column of frame 1; the outermost
            // lines fall in the padding.
            SDL_Rect edges[4] = {{fx, p.y - 1, fw, 1}, {fx, p.y + fh, fw, 1},
                                 {fx - 1, p.y, 1, fh}, {fx + fw, p.y, 1, fh}};
            SDL_FillRects(out, edges, 4, frameCol);
        }
        SDL_FreeSurface(p.surf);
    }
    // The sheet is still saved when some sprites failed to load, but the exit code reports it.
    int rc = failures ? 1 : 0;
    if (IMG_SavePNG(out, outFile.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s: %s\n", outFile.c_str(), IMG_GetError());
        rc = 1;
    }
    SDL_FreeSurface(out);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a bad manifest or any failed sprite or file, 0 for
    // success.
    bool sheetMode = argc == 5 && std::string(argv[1]) == "--sheet";
    if (!sheetMode && argc != 4) {
        std::fprintf(stderr,
                     "usage: %s MANIFEST SRCDIR OUTDIR\n"
                     "       %s --sheet MANIFEST SRCDIR OUT.png\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Index of the manifest argument; the two paths follow it in both modes.
    int a = sheetMode ? 2 : 1;
    std::vector<Sprite> sprites;
    if (!readManifest(argv[a], sprites)) return 1;
    int rc = sheetMode ? sheet(sprites, argv[a + 1], argv[a + 2]) : bake(sprites, argv[a + 1], argv[a + 2]);
    IMG_Quit();
    return rc;
}
