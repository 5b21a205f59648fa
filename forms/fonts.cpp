#include "fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

#include <cstdio>
#include <iterator>

namespace forms {
namespace {

// Regular and a real bold: a bold synthesised from the regular has other widths.
constexpr const char* BuiltInFaces[] = {
    ":/fonts/LiberationSans-Regular.ttf",
    ":/fonts/LiberationSans-Bold.ttf",
};

}  // namespace

void UseDefaultFont()
{
    // Registered once: a later application object in the same process finds them there.
    static int ids[std::size(BuiltInFaces)] = {-1, -1};
    QString family;
    for (size_t i = 0; i < std::size(BuiltInFaces); ++i) {
        const char* path = BuiltInFaces[i];
        if (QFontDatabase::applicationFontFamilies(ids[i]).isEmpty()) {
            const QResource face(QString::fromLatin1(path));
            // Stored uncompressed: the data is read in place from the executable.
            ids[i] = face.isValid() ? QFontDatabase::addApplicationFontFromData(face.uncompressedData()) : -1;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(ids[i]);
        if (families.isEmpty()) {
            // A build without its face: the texts still show, in the desktop's font.
            std::fprintf(stderr, "built-in font %s missing: the desktop's font shows instead\n", path);
            return;
        }
        family = families.first();
    }
    QFont font(family);
    font.setPixelSize(DefaultFontPixels);
    // Full hinting, where a desktop asks for it, rounds each glyph's advance and so
    // widens the texts by a few pixels: keep the widths the face was designed with.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
}

}  // namespace forms
