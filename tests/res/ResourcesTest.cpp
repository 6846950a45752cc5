// Checks the drawn artwork (sizes, 16 colours, what each picture shows) and the help document
// that the build puts beside the program, in Japanese and in English (each loads, its contents
// links all land, its colours read on any palette, it describes the command line).
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <iterator>
#include <span>

#include "effects/EffectRegistry.h"
#include "res/art/Artwork.h"

namespace {

QSet<QRgb> ColoursOf(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QSet<QRgb> colours;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) colours.insert(rgb.pixel(x, y));
  }
  return colours;
}

bool IsCyan(QRgb c) { return qGreen(c) >= 160 && qBlue(c) >= 200 && qRed(c) < qGreen(c) - 40; }
bool IsBlue(QRgb c) { return qBlue(c) > 2 * qRed(c) + 16 && qBlue(c) > qGreen(c); }
bool IsViolet(QRgb c) {
  return qRed(c) * 2 >= qBlue(c) && qBlue(c) > qRed(c) && qGreen(c) < qRed(c);
}
bool IsDarkBlue(QRgb c) {
  return qBlue(c) >= 80 && qBlue(c) <= 160 && qRed(c) < 32 && qGreen(c) < 48;
}
bool IsBrightBlue(QRgb c) { return qBlue(c) == 255 && qRed(c) < 128 && qGreen(c) >= 96; }

double ShareOf(const QImage& image, bool (*test)(QRgb), int top, int bottom) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int hits = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < rgb.width(); ++x) hits += test(rgb.pixel(x, y)) ? 1 : 0;
  }
  return static_cast<double>(hits) / (rgb.width() * (bottom - top));
}

struct HelpLinks {
  QHash<QString, QString> textOfHref;     // "#name" → the link's text
  QHash<QString, QString> blockOfAnchor;  // name → the text of the block it stands in
};

HelpLinks LinksOf(const QTextDocument& document) {
  HelpLinks links;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextCharFormat format = fragment.fragment().charFormat();
      if (!format.anchorHref().isEmpty()) {
        links.textOfHref[format.anchorHref()] += fragment.fragment().text();
      }
      for (const QString& name : format.anchorNames()) links.blockOfAnchor[name] = block.text();
    }
  }
  return links;
}

const char* const kEffectButtons[] = {
    "ワイドスペース", "音程分離",     "3D音像移動", "音像回転", "パワーアップ ステレオ",
    "サラウンド",     "ホールエコー", "街路エコー", "コーラス", "片側位相反転",
};

const char* const kEnglishEffectButtons[] = {
    "Wide space", "Pitch split", "3D movement", "Rotation", "Power-up stereo",
    "Surround",   "Hall echo",   "Street echo", "Chorus",   "Phase invert",
};

struct HelpDocument {
  const char* path;
  const char* title;
  const char* contentsHeading;
  const char* const* effectButtons;
  const char* Wording::*language;
};

const HelpDocument kHelpDocuments[] = {
    {ORBELLE_BUILT_HELP, "ORBELLE ヘルプ", "ORBELLE ヘルプ ― 目次", kEffectButtons,
     &Wording::japanese},
    {ORBELLE_BUILT_ENGLISH_HELP, "ORBELLE Help", "ORBELLE Help: Contents", kEnglishEffectButtons,
     &Wording::english},
};

void AddHelpDocumentRows() {
  QTest::addColumn<int>("document");
  for (size_t i = 0; i < std::size(kHelpDocuments); ++i) {
    QTest::newRow(QFileInfo(kHelpDocuments[i].path).fileName().toUtf8().constData())
        << static_cast<int>(i);
  }
}

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

}  // namespace

class ResourcesTest : public QObject {
  Q_OBJECT

 private slots:
  void banners_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("129 FOR STEREO") << 129;
    QTest::newRow("130 FOR MONORAL") << 130;
    QTest::newRow("131 FOR MONO & ST") << 131;
  }

  // What the main menu shows: 320 × 40 in at most 16 colours, cyan letters on a texture
  // that holds both blue and violet.
  void banners() {
    QFETCH(int, id);
    const QImage indexed = BannerImage(id);
    QCOMPARE(indexed.size(), QSize(320, 40));
    QCOMPARE(indexed.format(), QImage::Format_Indexed8);
    QVERIFY(indexed.colorCount() <= 16);

    const QImage shown = BannerBitmap(id).toImage();
    QCOMPARE(shown.size(), QSize(320, 40));
    QVERIFY2(ColoursOf(shown).size() <= 16, qPrintable(QString::number(ColoursOf(shown).size())));

    const double cyan = ShareOf(shown, IsCyan, 0, 40);
    QVERIFY2(cyan > 0.10 && cyan < 0.6, qPrintable(QString::number(cyan)));
    // The top rows lie above the lettering: only texture there.
    QVERIFY(ShareOf(shown, IsBlue, 0, 4) > 0.1);
    QVERIFY(ShareOf(shown, IsViolet, 0, 4) > 0.1);
  }

  void bannersDifferAndUnknownOnesAreNull() {
    QVERIFY(BannerImage(129) != BannerImage(130));
    QVERIFY(BannerImage(130) != BannerImage(131));
    QVERIFY(BannerImage(129) != BannerImage(131));
    for (int id : {0, 128, 132}) {
      QVERIFY(BannerImage(id).isNull());
      QVERIFY(BannerBitmap(id).isNull());
    }
  }

  void icon_data() {
    QTest::addColumn<int>("size");
    for (int size : kIconSizes) QTest::newRow(qPrintable(QString::number(size))) << size;
  }

  // White "3D" on dark blue, crossed by a bright blue band; the icon carries every size.
  void icon() {
    QFETCH(int, size);
    const QIcon icon = ApplicationIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage image = icon.pixmap(QSize(size, size)).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(ColoursOf(image).size() <= 16);
    QCOMPARE(IconImage(size).format(), QImage::Format_Indexed8);

    // The left column and the gap between the two letters are clear of them: the band runs
    // through both, with dark blue above and below it.
    QVERIFY(IsDarkBlue(image.pixel(0, 0)));
    QVERIFY(IsDarkBlue(image.pixel(0, size - 1)));
    QVERIFY(IsBrightBlue(image.pixel(0, size / 2)));
    QVERIFY(IsBrightBlue(image.pixel(size / 2, size / 2)));
    const double white = ShareOf(
        image, [](QRgb c) { return c == qRgb(255, 255, 255); }, 0, size);
    QVERIFY2(white > 0.2 && white < 0.6, qPrintable(QString::number(white)));
  }

  void iconSizesOutsideTheDrawnRangeAreNull() {
    for (int size : {-16, 0, 8, kSmallestIcon - 1, kLargestIcon + 1}) {
      QVERIFY(IconImage(size).isNull());
    }
  }

  // A large icon is drawn at its size, not the small one stretched: its edges and its shadow
  // follow the shapes on the finer grid.
  void largeIconsAreDrawnNotStretched() {
    const QImage large = IconImage(256).convertToFormat(QImage::Format_RGB32);
    const QImage stretched = IconImage(32).convertToFormat(QImage::Format_RGB32).scaled(256, 256);
    int differing = 0;
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) differing += large.pixel(x, y) != stretched.pixel(x, y);
    }
    QVERIFY2(differing > 256, qPrintable(QString::number(differing)));
  }

  // The scalable icon: well-formed SVG on the 32-unit grid, in the icon's own colours, with
  // the letters and their shadow.
  void scalableIconUsesTheSameArtwork() {
    const QByteArray svg = IconSvg();
    QXmlStreamReader reader(svg);
    QStringList elements;
    QSet<QString> fills;
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement) continue;
      elements.append(reader.name().toString());
      if (reader.name() == QLatin1String("svg")) {
        QCOMPARE(reader.attributes().value("viewBox").toString(), QString("0 0 32 32"));
      }
      if (reader.attributes().hasAttribute("fill")) {
        fills.insert(reader.attributes().value("fill").toString());
      }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(elements, (QStringList{"svg", "rect", "rect", "rect", "path", "path"}));
    const QSet<QRgb> iconColours = ColoursOf(IconImage(32));
    QCOMPARE(fills.size(), iconColours.size());
    for (const QString& fill : fills)
      QVERIFY2(iconColours.contains(QColor(fill).rgb()), qPrintable(fill));
  }

  void helpLiesBesideTheProgram() {
    const QFileInfo help(ORBELLE_BUILT_HELP);
    QVERIFY2(help.isFile(), ORBELLE_BUILT_HELP);
    QCOMPARE(help.fileName(), QString("orbelle.html"));
    QCOMPARE(QFileInfo(ORBELLE_BUILT_ENGLISH_HELP).fileName(), QString("orbelle.en.html"));
  }

  void helpLoadsWithItsTitle_data() { AddHelpDocumentRows(); }

  void helpLoadsWithItsTitle() {
    QFETCH(int, document);
    const HelpDocument& help = kHelpDocuments[document];
    QVERIFY2(QFileInfo(help.path).isFile(), help.path);
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QFileInfo(help.path).absoluteFilePath()));
    QCOMPARE(browser.documentTitle(), QString::fromUtf8(help.title));
    QVERIFY(browser.toPlainText().startsWith(QString::fromUtf8(help.contentsHeading)));
  }

  // A style that sets a text colour sets its background too, and the other way round, so
  // that the help reads on a dark palette as on a light one.
  void helpColoursComeInPairs_data() { AddHelpDocumentRows(); }

  void helpColoursComeInPairs() {
    QFETCH(int, document);
    const QString text = ReadText(kHelpDocuments[document].path);
    QVERIFY(!text.isEmpty());
    static const QRegularExpression styles(QStringLiteral("\\{([^}]*)\\}|style=\"([^\"]*)\""));
    static const QRegularExpression foreground(QStringLiteral("(^|[;\\s])color\\s*:"));
    static const QRegularExpression background(QStringLiteral("background(-color)?\\s*:"));
    for (auto match = styles.globalMatch(text); match.hasNext();) {
      const QRegularExpressionMatch style = match.next();
      const QString declarations = style.captured(1) + style.captured(2);
      QVERIFY2(declarations.contains(foreground) == declarations.contains(background),
               qPrintable(declarations));
    }
    QVERIFY(!text.contains(QStringLiteral("bgcolor")));
  }

  // Both documents describe the command line: every effect by its name and every parameter
  // (a numbered row's parameters by their first and last number).
  void helpDescribesTheCommandLine_data() { AddHelpDocumentRows(); }

  void helpDescribesTheCommandLine() {
    QFETCH(int, document);
    const QString text = ReadText(kHelpDocuments[document].path);
    for (const char* part : {"orbelle-render --help", "--version", "--list", "--"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
    static const QRegularExpression rowNumber(QStringLiteral("[1-9]$"));
    for (const EffectDescriptor* effect : AllEffects()) {
      QVERIFY2(text.contains(QString::fromUtf8(effect->cliName)), effect->cliName);
      for (const ParameterSpec& parameter : effect->parameters) {
        const QString name = QStringLiteral("--") + QString::fromUtf8(parameter.cliName);
        const QString base = QString(name).remove(rowNumber);
        const bool named = text.contains(name + QStringLiteral("<")) ||
                           text.contains(name + QStringLiteral(",")) ||
                           text.contains(name + QStringLiteral(" ..")) ||
                           text.contains(base + QStringLiteral("1 .. ") + base);
        QVERIFY2(named, qPrintable(name));
      }
    }
  }

  // Every effect of the registry has its entry, headed by its name in the document's language,
  // with its summary and each parameter's description as its descriptor words them.
  void helpListsEveryEffect_data() { AddHelpDocumentRows(); }

  void helpListsEveryEffect() {
    QFETCH(int, document);
    const HelpDocument& help = kHelpDocuments[document];
    QTextDocument shown;
    shown.setHtml(ReadText(help.path));
    const HelpLinks links = LinksOf(shown);
    const QString text = shown.toPlainText();
    for (const EffectDescriptor* effect : AllEffects()) {
      const QString cliName = QString::fromUtf8(effect->cliName);
      QCOMPARE(links.blockOfAnchor.value(QStringLiteral("effect-") + cliName),
               QString::fromUtf8(effect->name.*help.language) + " (" + cliName + ")");
      QVERIFY2(text.contains(QString::fromUtf8(effect->summary.*help.language)), effect->cliName);
      for (const ParameterSpec& parameter : effect->parameters) {
        QVERIFY2(text.contains(QString::fromUtf8(parameter.description.*help.language)),
                 parameter.cliName);
      }
    }
  }

  // Every link stays inside the document and lands on an anchor that exists; the contents
  // lead to a section of each of the ten effects, headed by the effect's name.
  void contentsLinksLand_data() { AddHelpDocumentRows(); }

  void contentsLinksLand() {
    QFETCH(int, document);
    const HelpDocument& help = kHelpDocuments[document];
    QTextBrowser browser;
    browser.setSource(QUrl::fromLocalFile(QFileInfo(help.path).absoluteFilePath()));
    const HelpLinks links = LinksOf(*browser.document());
    QVERIFY(links.textOfHref.size() >= 17);
    for (auto link = links.textOfHref.cbegin(); link != links.textOfHref.cend(); ++link) {
      QVERIFY2(link.key().startsWith('#'), qPrintable(link.key()));
      QVERIFY2(links.blockOfAnchor.contains(link.key().mid(1)), qPrintable(link.key()));
    }
    for (const char* button : std::span(help.effectButtons, std::size(kEffectButtons))) {
      const QString caption = QString::fromUtf8(button);
      const QString href = links.textOfHref.key(caption);
      QVERIFY2(!href.isEmpty(), button);
      QCOMPARE(links.blockOfAnchor.value(href.mid(1)), caption);
    }
  }
};

QTEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
