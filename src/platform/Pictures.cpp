/*
 * Draws small pictures from recipes of QPainter calls on a grid of 16 units, so one recipe serves
 * any pixel size. A lookup takes a key through the alias table to the entry table and gives the
 * entry's drawing function, or null; paint then runs it on a transparent square image scaled to
 * the size asked for. Within a recipe later shapes cover earlier ones, so the order of the calls
 * is part of the picture. The helpers leave their pen, brush and font set on the painter, so a
 * step that needs particular ones sets them itself. Both tables are built on first use and then
 * stay unchanged, which keeps pointers into them valid.
 */
#include "platform/Pictures.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Every picture is drawn on a 16 × 16 grid and scaled to the size asked for.
using Draw = std::function<void(QPainter &)>;

const QColor kInk(60, 60, 60);
const QColor kPaper(255, 255, 255);
const QColor kBlue(40, 90, 180);
const QColor kLightBlue(127, 159, 255);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kYellow(240, 200, 40);
const QColor kOrange(235, 140, 30);
const QColor kBrown(150, 90, 40);
const QColor kGrey(150, 150, 150);

// The width is in grid units and scales with the picture: 1 becomes 2 pixels at size 32. Round
// caps carry a stroke half its width past its ends, so a line of width 2 from 3 to 13 covers 2 to
// 14. Round joins keep sharp corners, such as the star's tips, from growing spikes.
QPen pen(const QColor &c, double w = 1.0)
{
    QPen p(c, w);
    p.setCapStyle(Qt::RoundCap);
    p.setJoinStyle(Qt::RoundJoin);
    return p;
}

// A sheet with its top right corner folded. The fold takes 35% of the width: the default sheet, 10
// wide at (3, 1), is cut from (9.5, 1) to (13, 4.5).
void page(QPainter &p, const QColor &fill = kPaper, double x = 3, double y = 1, double w = 10, double h = 14)
{
    QPainterPath path;
    const double fold = w * 0.35;
    path.moveTo(x, y);
    path.lineTo(x + w - fold, y);
    path.lineTo(x + w, y + fold);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(pen(kInk));
    p.setBrush(fill);
    p.drawPath(path);
    // The flap goes over the finished outline; a polyline is not filled, so the brush still set
    // here has no effect on it.
    p.drawPolyline(QPolygonF { { x + w - fold, y }, { x + w - fold, y + fold }, { x + w, y + fold } });
}

// Lines are 2 units apart, so four lines from the default y stand at 6, 8, 10 and 12, above the
// default page's bottom edge at 15. A count of zero draws nothing.
void textLines(QPainter &p, int lines, double x = 5, double y = 6, double w = 6)
{
    p.setPen(pen(kBlue));
    for (int i = 0; i < lines; ++i)
        p.drawLine(QPointF(x, y + i * 2), QPointF(x + w, y + i * 2));
}

void letter(QPainter &p, const QString &text, const QColor &c, QRectF r = QRectF(3, 4, 10, 11))
{
    QFont f = p.font();
    // The pixel size is in grid units too, as the painter is scaled: 9 gives letters of 18 pixels
    // in a picture of size 32.
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

// The arms reach 3 units from the centre, so the default badge covers 9 to 15 both ways, and 8 to
// 16 with the round caps. A centre further out would be cut off at the picture's edge.
void badgePlus(QPainter &p, const QColor &c = kGreen, QPointF at = { 12, 12 })
{
    p.setPen(pen(c, 2));
    p.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
    p.drawLine(at + QPointF(0, -3), at + QPointF(0, 3));
}

void badgeMinus(QPainter &p, const QColor &c = kRed, QPointF at = { 12, 12 })
{
    p.setPen(pen(c, 2));
    p.drawLine(at + QPointF(-3, 0), at + QPointF(3, 0));
}

// r is half the cross's extent: Del passes 5.5 around (8, 8) and so fills 2.5 to 13.5, while the
// default makes a corner badge.
void badgeCross(QPainter &p, const QColor &c = kRed, QPointF at = { 12, 12 }, double r = 3)
{
    p.setPen(pen(c, 2));
    p.drawLine(at + QPointF(-r, -r), at + QPointF(r, r));
    p.drawLine(at + QPointF(-r, r), at + QPointF(r, -r));
}

// The tick is lopsided, 3 units to the left of its centre and 4 to the right, so its default
// centre is (11, 11) and not the (12, 12) of the other badges: it then ends at x = 15.
void badgeCheck(QPainter &p, const QColor &c = kGreen, QPointF at = { 11, 11 })
{
    p.setPen(pen(c, 2));
    p.drawPolyline(QPolygonF { at + QPointF(-3, 0), at + QPointF(-1, 3), at + QPointF(4, -3) });
}

void badgeDot(QPainter &p, const QColor &c, QPointF at = { 12, 12 })
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawEllipse(at, 3, 3);
}

// A pencil leaning to the upper right, given by its tip and length.
void pencil(QPainter &p, QPointF tip = { 8, 14 }, double len = 9)
{
    // 0.7 stands for the sine and cosine of 45 degrees, and y is negative because it grows
    // downwards. A length of 9 gives (6.3, -6.3).
    const QPointF dir(len * 0.7, -len * 0.7);
    // At right angles to dir, as 6.3 × 1.4 - 6.3 × 1.4 = 0; added and subtracted, it gives the two
    // long edges of the body.
    const QPointF side(1.4, 1.4);
    // The outline widens from the tip to its full width over the first fifth of the length and
    // then runs parallel.
    QPolygonF body { tip, tip + dir * 0.2 - side, tip + dir - side, tip + dir + side,
        tip + dir * 0.2 + side };
    p.setPen(pen(kInk));
    p.setBrush(kYellow);
    p.drawPolygon(body);
    p.setBrush(kInk);
    // The dark point ends at the same fifth but is half as wide, so yellow stays visible on both
    // sides of it.
    p.drawPolygon(QPolygonF { tip, tip + dir * 0.2 - side * 0.5, tip + dir * 0.2 + side * 0.5 });
}

void star(QPainter &p, QPointF c, double outer, double inner, const QColor &fill, int points = 5)
{
    QPolygonF poly;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii, so a star of five points has ten corners.
        const double r = i % 2 ? inner : outer;
        // The first angle is -90 degrees, which points straight up with y growing downwards; each
        // step for five points then turns by 36 degrees.
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        poly << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(pen(kInk, 0.8));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// The handle starts on the rim, 0.7 r along each axis, and is drawn first, so that the lens covers
// its round inner end. By default it runs from (9.3, 9.3) to (14.5, 14.5).
void magnifier(QPainter &p, QPointF c = { 6.5, 6.5 }, double r = 4)
{
    p.setPen(pen(kInk, 2));
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 2, r * 2));
    p.setPen(pen(kInk, 1.2));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(c, r, r);
}

// The frame runs from 3.5 to 12.5, so its middle is (8, 8), where Plus and Minus cross their
// strokes.
void framedBox(QPainter &p)
{
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

// x is the middle of the triangle, and the sign d mirrors it: at x = 8 the right one has its base
// at 5 and its tip at 11, the left one its base at 11 and its tip at 5.
void triangle(QPainter &p, double x, bool left, const QColor &c = kBlue)
{
    const double d = left ? -1 : 1;
    p.setPen(pen(c));
    p.setBrush(c);
    p.drawPolygon(QPolygonF { { x - 3 * d, 3 }, { x + 3 * d, 8 }, { x - 3 * d, 13 } });
}

// The darker back with its tab is drawn whole, then the front covers it from y = 7 down, leaving a
// darker strip on top.
void closedFolder(QPainter &p, const QColor &c)
{
    p.setPen(pen(kInk));
    p.setBrush(c.darker(115));
    p.drawPolygon(QPolygonF { { 1, 4 }, { 6, 4 }, { 7.5, 5.5 }, { 15, 5.5 }, { 15, 14 }, { 1, 14 } });
    p.setBrush(c);
    p.drawRect(QRectF(1, 7, 14, 7));
}

// The front shares its bottom edge, 1 to 13, with the back, but its top edge is moved 2.5 units to
// the right, which makes it look tilted open.
void openFolder(QPainter &p, const QColor &c)
{
    p.setPen(pen(kInk));
    p.setBrush(c.darker(115));
    p.drawPolygon(QPolygonF { { 1, 4 }, { 6, 4 }, { 7.5, 5.5 }, { 13, 5.5 }, { 13, 14 }, { 1, 14 } });
    p.setBrush(c);
    p.drawPolygon(QPolygonF { { 3.5, 8 }, { 15.5, 8 }, { 13, 14 }, { 1, 14 } });
}

// The spine is a darker strip laid over the left 2 units of the cover.
void closedBook(QPainter &p, const QColor &c)
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawRect(QRectF(3, 1.5, 10, 13));
    p.setBrush(c.darker(140));
    p.drawRect(QRectF(3, 1.5, 2, 13));
    p.setPen(pen(kPaper));
    p.drawLine(QPointF(7, 5), QPointF(11, 5));
}

// The two white leaves mirror each other about x = 8 and start one unit higher than the cover,
// which stays visible as a rim at the sides and the bottom.
void openBook(QPainter &p, const QColor &c)
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawPolygon(QPolygonF { { 0.5, 4 }, { 8, 5.5 }, { 15.5, 4 }, { 15.5, 14 }, { 8, 15 }, { 0.5, 14 } });
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF { { 1.5, 3 }, { 8, 4.5 }, { 8, 13.5 }, { 1.5, 12.5 } });
    p.drawPolygon(QPolygonF { { 14.5, 3 }, { 8, 4.5 }, { 8, 13.5 }, { 14.5, 12.5 } });
}

// at is the arrow's point. From the default place the arrow reaches to (9, 12.5), which leaves the
// lower right corner for what DragMove and DragAllow add there.
void cursorArrow(QPainter &p, QPointF at = { 2, 1 })
{
    p.setPen(pen(kInk));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF { at, at + QPointF(0, 10), at + QPointF(2.5, 7.5), at + QPointF(4.5, 11.5),
        at + QPointF(6, 10.8), at + QPointF(4, 7), at + QPointF(7, 7) });
}

// The grey page must be drawn first, as the white one overlaps it.
void pageStack(QPainter &p)
{
    page(p, QColor(230, 230, 230), 5, 1, 9, 11);
    page(p, kPaper, 2, 4, 9, 11);
}

// The white label is inset by 1.5 on each side, so w must be more than 3: the narrowest one used
// here, 5, leaves a label 2 wide.
void journal(QPainter &p, const QColor &c, double x = 4, double w = 8)
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawRect(QRectF(x, 2, w, 12));
    p.setBrush(kPaper);
    p.drawRect(QRectF(x + 1.5, 4, w - 3, 3));
}

// The lighter trapezium narrows from the front's 13 units to 9 and reads as the top seen from
// above.
void box(QPainter &p, const QColor &c = kBrown)
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawRect(QRectF(1.5, 8, 13, 6.5));
    p.setBrush(c.lighter(130));
    p.drawPolygon(QPolygonF { { 1.5, 8 }, { 3.5, 5.5 }, { 12.5, 5.5 }, { 14.5, 8 } });
}

// len is measured to the tip and the barbs start 3 units before it: from (11.5, 5) with 9 the tip
// is at y = 14 and the barbs at y = 11.
void arrowDown(QPainter &p, QPointF top, double len, const QColor &c)
{
    p.setPen(pen(c, 2));
    p.drawLine(top, top + QPointF(0, len));
    p.drawPolyline(
        QPolygonF { top + QPointF(-3, len - 3), top + QPointF(0, len), top + QPointF(3, len - 3) });
}

void arrowRight(QPainter &p, QPointF from, double len, const QColor &c)
{
    p.setPen(pen(c, 2));
    p.drawLine(from, from + QPointF(len, 0));
    p.drawPolyline(
        QPolygonF { from + QPointF(len - 3, -3), from + QPointF(len, 0), from + QPointF(len - 3, 3) });
}

void person(QPainter &p, const QColor &c)
{
    p.setPen(pen(kInk));
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 5), 3, 3);
    QPainterPath body;
    body.moveTo(2, 15);
    // The control points at y = 9 pull the curve up without its touching them: it peaks at 10.5,
    // so a gap stays below the head, which ends at 8.
    body.cubicTo(2, 9, 14, 9, 14, 15);
    body.closeSubpath();
    p.drawPath(body);
}

// The tint is what sets the selected nodes' pictures apart from Cata and its relatives; the badges
// are added on top by the entries.
void selectedPage(QPainter &p)
{
    page(p, kLightBlue);
    textLines(p, 3);
}

// The key is turned into a QString with fromLatin1 and compared with its case, so "leaf" and
// "real" are found only in lower case.
struct Entry
{
    const char *key;
    Draw draw;
};

// A local static, built once on the first call. drawOf keeps pointers to the draw members, so the
// list must not change afterwards. Its order is the order in which keys gives the names. Keys have
// to be unique: with a repeated key the later entry would win the lookup, while keys would list
// the name twice.
const std::vector<Entry> &entries()
{
    static const std::vector<Entry> list = {
        // grid cells and row marks
        { "Plus",
            [](QPainter &p) {
                framedBox(p);
                p.setPen(pen(kInk, 1.2));
                p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
                p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
            } },
        { "Minus",
            [](QPainter &p) {
                framedBox(p);
                p.setPen(pen(kInk, 1.2));
                p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
            } },
        { "Popup",
            [](QPainter &p) {
                p.setPen(pen(kInk, 1.2));
                for (double y : { 3.5, 6.5, 9.5 })
                    p.drawLine(QPointF(2, y), QPointF(10, y));
                p.setBrush(kInk);
                p.drawPolygon(QPolygonF { { 10, 11 }, { 15, 11 }, { 12.5, 14 } });
            } },
        { "EditFlag",
            [](QPainter &p) {
                // With a length of 13 the pencil runs from (3, 14) to about (12, 5) and fills the
                // picture, unlike the small one of CataEdit.
                pencil(p, { 3, 14 }, 13);
            } },
        { "NewFlag",
            [](QPainter &p) {
                star(p, { 8, 8.5 }, 7.5, 3.2, kYellow);
            } },
        { "EndFlag",
            [](QPainter &p) {
                p.setPen(pen(kInk, 1.2));
                p.drawLine(QPointF(3, 1), QPointF(3, 15));
                p.setBrush(kRed);
                p.drawPolygon(QPolygonF { { 3, 2 }, { 14, 5 }, { 3, 9 } });
            } },
        { "Remove",
            [](QPainter &p) {
                p.setPen(pen(kGrey));
                p.setBrush(QColor(236, 233, 216));
                p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
                badgeCross(p, kRed, { 8, 8 }, 3.5);
            } },
        { "Search", [](QPainter &p) { magnifier(p); } },
        { "DragStop",
            [](QPainter &p) {
                p.setPen(pen(kRed, 2));
                // No brush, so whatever lies under the picture shows through the ring.
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(8, 8), 6, 6);
                // The bar's ends lie about 5.9 units from the centre (8, 8), so they meet the ring
                // of radius 6.
                p.drawLine(QPointF(3.8, 12.2), QPointF(12.2, 3.8));
            } },
        { "DragMove",
            [](QPainter &p) {
                cursorArrow(p);
                p.setPen(pen(kInk));
                p.setBrush(kPaper);
                p.drawRect(QRectF(8.5, 9.5, 6, 5));
            } },
        { "DragAllow",
            [](QPainter &p) {
                cursorArrow(p);
                badgePlus(p, kGreen, { 12, 12 });
            } },
        // tree nodes
        { "PubClose", [](QPainter &p) { closedBook(p, kBlue); } },
        { "PubOpen", [](QPainter &p) { openBook(p, kBlue); } },
        { "Cata",
            [](QPainter &p) {
                page(p);
                textLines(p, 4);
            } },
        { "CataEdit",
            [](QPainter &p) {
                page(p);
                textLines(p, 2);
                pencil(p, { 7, 15 }, 9);
            } },
        { "Selected", [](QPainter &p) { selectedPage(p); } },
        { "SendCata",
            [](QPainter &p) {
                page(p);
                textLines(p, 2);
                badgeCheck(p);
            } },
        { "SendSelected",
            [](QPainter &p) {
                selectedPage(p);
                badgeCheck(p);
            } },
        { "UnSendCata",
            [](QPainter &p) {
                page(p);
                textLines(p, 2);
                badgeDot(p, kOrange);
            } },
        { "UnSendSelected",
            [](QPainter &p) {
                selectedPage(p);
                badgeDot(p, kOrange);
            } },
        { "Close", [](QPainter &p) { closedFolder(p, kYellow); } },
        { "Open", [](QPainter &p) { openFolder(p, kYellow); } },
        { "leaf",
            [](QPainter &p) {
                QPainterPath leaf;
                // Two curves, out to the tip at (14, 2) and back to the stalk at (3, 13), enclose
                // the leaf.
                leaf.moveTo(3, 13);
                leaf.cubicTo(3, 4, 9, 2, 14, 2);
                leaf.cubicTo(14, 8, 11, 13, 3, 13);
                p.setPen(pen(kInk));
                p.setBrush(kGreen);
                p.drawPath(leaf);
                p.setPen(pen(kPaper));
                p.drawLine(QPointF(4, 12), QPointF(11, 5));
            } },
        { "Marc",
            [](QPainter &p) {
                page(p);
                letter(p, QStringLiteral("M"), kBlue);
            } },
        { "Begin",
            [](QPainter &p) {
                pageStack(p);
                arrowRight(p, { 5, 10 }, 9, kBlue);
            } },
        { "End",
            [](QPainter &p) {
                pageStack(p);
                badgeCheck(p, kGreen, { 10, 11 });
            } },
        { "Error",
            [](QPainter &p) {
                pageStack(p);
                badgeCross(p, kRed, { 11, 11 });
            } },
        { "real", [](QPainter &p) { person(p, kBlue); } },
        // tool bars
        { "First",
            [](QPainter &p) {
                p.setPen(pen(kBlue, 2));
                // The mirror image of Last: the bar at 3 and the triangle around 9 here answer the
                // bar at 13 and the triangle around 7 there.
                p.drawLine(QPointF(3, 3), QPointF(3, 13));
                triangle(p, 9, true);
            } },
        { "Previous", [](QPainter &p) { triangle(p, 8, true); } },
        { "Next", [](QPainter &p) { triangle(p, 8, false); } },
        { "Last",
            [](QPainter &p) {
                triangle(p, 7, false);
                p.setPen(pen(kBlue, 2));
                p.drawLine(QPointF(13, 3), QPointF(13, 13));
            } },
        { "New",
            [](QPainter &p) {
                page(p);
                star(p, { 12, 4 }, 4, 1.8, kYellow);
            } },
        { "CNPublish",
            [](QPainter &p) {
                page(p);
                letter(p, QStringLiteral("C"), kRed);
            } },
        { "USPublish",
            [](QPainter &p) {
                page(p);
                letter(p, QStringLiteral("U"), kBlue);
            } },
        { "Del",
            [](QPainter &p) {
                badgeCross(p, kRed, { 8, 8 }, 5.5);
            } },
        { "Cut",
            [](QPainter &p) {
                p.setPen(pen(kInk, 1.2));
                p.drawLine(QPointF(5, 1), QPointF(10, 10));
                p.drawLine(QPointF(11, 1), QPointF(6, 10));
                p.setBrush(Qt::NoBrush);
                p.setPen(pen(kRed, 1.5));
                p.drawEllipse(QPointF(5, 12.5), 2.5, 2.5);
                p.drawEllipse(QPointF(11, 12.5), 2.5, 2.5);
            } },
        { "Copy",
            [](QPainter &p) {
                page(p, kPaper, 1, 1, 9, 11);
                // The second page overlaps the lower right of the first and hides the lines
                // beneath it.
                page(p, kPaper, 6, 4, 9, 11);
            } },
        { "Paste",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kBrown);
                p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
                p.setBrush(kGrey);
                p.drawRect(QRectF(4, 1, 5, 3));
                page(p, kPaper, 7, 6, 8, 9);
            } },
        { "MultiSelect",
            [](QPainter &p) {
                for (int i = 0; i < 3; ++i) {
                    // The rows start at y = 2, 6.5 and 11, and the line of each runs through the
                    // middle of its square.
                    const double y = 2 + i * 4.5;
                    p.setPen(pen(kInk));
                    p.setBrush(kPaper);
                    p.drawRect(QRectF(1.5, y, 3.5, 3.5));
                    p.setPen(pen(kBlue));
                    p.drawLine(QPointF(7, y + 1.75), QPointF(15, y + 1.75));
                }
                // The ticks wait until all three squares are drawn: the first one reaches down
                // into the second row and would be partly covered by it. The middle square stays
                // empty.
                badgeCheck(p, kGreen, { 3.5, 3 });
                badgeCheck(p, kGreen, { 3.5, 12 });
            } },
        { "SelectAll",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kLightBlue);
                // Squares of 4 at steps of 4.5 leave narrow gaps, and the last one ends at 10.5 +
                // 4 = 14.5.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        p.drawRect(QRectF(1.5 + c * 4.5, 1.5 + r * 4.5, 4, 4));
            } },
        { "Standard",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kPaper);
                p.drawRect(QRectF(1.5, 2.5, 13, 11));
                for (double y : { 5.5, 8.5, 11.5 })
                    p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
            } },
        { "FmtFreq",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kPaper);
                p.drawRect(QRectF(1.5, 3, 13, 11.5));
                p.setBrush(kRed);
                p.drawRect(QRectF(1.5, 3, 13, 3));
                // A point takes the shape of the pen's cap, so the round pen makes each one a dot
                // 1.5 units across.
                p.setPen(pen(kInk, 1.5));
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 4; ++c)
                        p.drawPoint(QPointF(4 + c * 2.7, 9 + r * 3));
            } },
        { "BatchOrder",
            [](QPainter &p) {
                // Drawn from back to front, each page 2 units further left and down and the front
                // one white.
                page(p, QColor(230, 230, 230), 6, 0.5, 8, 10);
                page(p, QColor(240, 240, 240), 4, 2.5, 8, 10);
                page(p, kPaper, 2, 4.5, 8, 10);
                badgePlus(p, kGreen, { 12.5, 12.5 });
            } },
        { "Print",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kPaper);
                p.drawRect(QRectF(4, 1.5, 8, 5));
                p.setBrush(kGrey);
                p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
                p.setBrush(kPaper);
                p.drawRect(QRectF(4, 10, 8, 4.5));
                p.setBrush(kGreen);
                p.drawEllipse(QPointF(12.5, 8), 0.8, 0.8);
            } },
        { "MarcSearch",
            [](QPainter &p) {
                page(p, kPaper, 1, 1, 9, 12);
                // This page is narrower and further left than the default, so the letter gets a
                // rectangle of its own to stay centred on it.
                letter(p, QStringLiteral("M"), kBlue, QRectF(1, 3, 9, 10));
                magnifier(p, { 10.5, 10 }, 2.8);
            } },
        { "MarcAdd",
            [](QPainter &p) {
                page(p, kPaper, 1, 1, 10, 14);
                letter(p, QStringLiteral("M"), kBlue, QRectF(1, 3, 10, 11));
                badgePlus(p);
            } },
        { "MarcDel",
            [](QPainter &p) {
                page(p, kPaper, 1, 1, 10, 14);
                letter(p, QStringLiteral("M"), kBlue, QRectF(1, 3, 10, 11));
                badgeMinus(p);
            } },
        { "MarcSimple",
            [](QPainter &p) {
                page(p);
                p.setPen(pen(kBlue, 1.5));
                p.drawLine(QPointF(5, 7), QPointF(9, 7));
                p.drawLine(QPointF(5, 11), QPointF(8, 11));
            } },
        { "Save",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kBlue);
                p.drawPolygon(
                    QPolygonF { { 1.5, 1.5 }, { 12.5, 1.5 }, { 14.5, 3.5 }, { 14.5, 14.5 }, { 1.5, 14.5 } });
                p.setBrush(kPaper);
                p.drawRect(QRectF(4, 1.5, 7, 5));
                p.drawRect(QRectF(3.5, 9, 9, 5.5));
            } },
        { "Switch",
            [](QPainter &p) {
                arrowRight(p, { 2, 5 }, 12, kBlue);
                p.setPen(pen(kGreen, 2));
                // Drawn by hand, since arrowRight cannot point left: with a negative length its
                // barbs would lie beyond the tip.
                p.drawLine(QPointF(14, 11), QPointF(2, 11));
                p.drawPolyline(QPolygonF { { 5, 8 }, { 2, 11 }, { 5, 14 } });
            } },
        { "Expand",
            [](QPainter &p) {
                p.setPen(pen(kBlue, 2));
                p.drawPolyline(QPolygonF { { 3, 3 }, { 8, 7 }, { 13, 3 } });
                p.drawPolyline(QPolygonF { { 3, 9 }, { 8, 13 }, { 13, 9 } });
            } },
        { "Expanded",
            [](QPainter &p) {
                // The connecting lines go first, so the boxes cover their ends.
                p.setPen(pen(kInk));
                p.drawLine(QPointF(3, 4), QPointF(3, 13));
                p.drawLine(QPointF(3, 8.5), QPointF(7, 8.5));
                p.drawLine(QPointF(3, 13), QPointF(7, 13));
                p.setBrush(kYellow);
                p.drawRect(QRectF(1, 1, 5, 3.5));
                p.drawRect(QRectF(8, 7, 6, 3));
                p.drawRect(QRectF(8, 11.5, 6, 3));
            } },
        { "Refresh",
            [](QPainter &p) {
                p.setPen(pen(kGreen, 2));
                p.setBrush(Qt::NoBrush);
                // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three
                // o'clock. The arc starts at the top and turns 270 degrees through the left and
                // the bottom, leaving the upper right quarter open.
                p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
                p.setBrush(kGreen);
                // The head sits at the arc's start, (8, 2.5), and points right into the open
                // quarter, so the ring reads as turning clockwise.
                p.drawPolygon(QPolygonF { { 8, 0.5 }, { 11.5, 2.5 }, { 8, 4.5 } });
            } },
        // the main window's document buttons
        { "OrdCata",
            [](QPainter &p) {
                openBook(p, kGreen);
                // The lines run from x = 2.5 to 6.5 and so stay on the left leaf.
                textLines(p, 3, 2.5, 6, 4);
            } },
        { "OrdOrg",
            [](QPainter &p) {
                p.setPen(pen(kInk, 1.3));
                p.setBrush(kLightBlue);
                p.drawPolygon(QPolygonF { { 3, 4 }, { 15, 4 }, { 13, 10 }, { 4.5, 10 } });
                p.drawPolyline(QPolygonF { { 0.5, 2 }, { 2.5, 2 }, { 4.5, 10 }, { 4, 12 }, { 14, 12 } });
                p.setBrush(kInk);
                p.drawEllipse(QPointF(5.5, 14), 1.2, 1.2);
                p.drawEllipse(QPointF(12, 14), 1.2, 1.2);
            } },
        { "NewCheck",
            [](QPainter &p) {
                journal(p, kOrange);
                badgeCheck(p, kGreen, { 10, 11 });
            } },
        { "NewSurrend",
            [](QPainter &p) {
                journal(p, kOrange, 1, 7);
                arrowRight(p, { 7, 11 }, 8, kBlue);
            } },
        { "OldDown",
            [](QPainter &p) {
                p.setPen(pen(kBrown, 2));
                p.drawLine(QPointF(1, 4), QPointF(15, 4));
                journal(p, kGrey, 2, 5);
                arrowDown(p, { 11.5, 5 }, 9, kRed);
            } },
        { "OldBind",
            [](QPainter &p) {
                p.setPen(pen(kInk));
                p.setBrush(kRed.darker(120));
                p.drawRect(QRectF(2.5, 1.5, 11, 13));
                p.setPen(pen(kYellow, 1.3));
                for (double y : { 4.0, 8.0, 12.0 })
                    p.drawLine(QPointF(3, y), QPointF(6, y));
            } },
        { "OldCheckStore",
            [](QPainter &p) {
                box(p);
                badgeCheck(p, kGreen, { 8, 3 });
            } },
        { "OldSingleStore",
            [](QPainter &p) {
                box(p, kGrey);
                p.setPen(pen(kInk));
                p.setBrush(kOrange);
                // Drawn after the box and ending at y = 9.5, so it overlaps the box's front edge
                // at 8.
                p.drawRect(QRectF(6, 0.5, 4, 9));
            } },
    };
    return list;
}

// Names under which windows hold the same pictures as image controls.
const QHash<QString, QString> &aliases()
{
    // Each alias must name a key of entries directly, as the lookup follows one step only. A QHash
    // has no fixed order, so keys lists the aliases in no particular order.
    static const QHash<QString, QString> a = {
        { QStringLiteral("imgPlus"), QStringLiteral("Plus") },
        { QStringLiteral("imgMinus"), QStringLiteral("Minus") },
        { QStringLiteral("imgEditFlag"), QStringLiteral("EditFlag") },
        { QStringLiteral("imgNewFlag"), QStringLiteral("NewFlag") },
        { QStringLiteral("imgEndFlag"), QStringLiteral("EndFlag") },
        { QStringLiteral("imgSearch"), QStringLiteral("Search") },
        { QStringLiteral("imgDragStop"), QStringLiteral("DragStop") },
        { QStringLiteral("imgDragMove"), QStringLiteral("DragMove") },
        { QStringLiteral("imgDragAllow"), QStringLiteral("DragAllow") },
    };
    return a;
}

// The pointer is borrowed from the entry table and must not be deleted; null means that the key is
// unknown.
const Draw *drawOf(const QString &key)
{
    // The index is filled once; its pointers hold because the vector behind them is static and
    // const.
    static const QHash<QString, const Draw *> byKey = [] {
        QHash<QString, const Draw *> h;
        for (const Entry &e : entries())
            h.insert(QString::fromLatin1(e.key), &e.draw);
        return h;
    }();
    // A key that is no alias stands for itself: "imgPlus" becomes "Plus" and "Plus" stays "Plus".
    // An absent key then gives the hash's default value, a null pointer.
    return byKey.value(aliases().value(key, key));
}

// The one place where grid units become pixels. size must be above zero, or there is no image to
// paint on.
QImage paint(int size, const std::function<void(QPainter &)> &draw)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill they would show wherever a recipe
    // draws nothing.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At size 48 each grid unit becomes 3 pixels, pens and fonts included.
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    return img;
}

} // namespace

QStringList Pictures::keys()
{
    QStringList k;
    for (const Entry &e : entries())
        k << QString::fromLatin1(e.key);
    k << aliases().keys();
    return k;
}

bool Pictures::has(const QString &key)
{
    return drawOf(key) != nullptr;
}

QImage Pictures::image(const QString &key, int size)
{
    const Draw *draw = drawOf(key);
    // Both cases stop before paint, which needs a function to call and a positive size.
    if (!draw || size <= 0)
        return QImage();
    return paint(size, *draw);
}

// A null image gives a null pixmap, so an unknown key behaves here as it does in image. Like any
// QPixmap it needs a running QGuiApplication.
QPixmap Pictures::pixmap(const QString &key, int size)
{
    return QPixmap::fromImage(image(key, size));
}

QIcon Pictures::icon(const QString &key)
{
    if (!has(key))
        return QIcon();
    QIcon icon;
    // Each size is drawn afresh from the recipe, so lines stay sharp where a scaled bitmap would
    // blur.
    for (int size : { 16, 24, 32, 48 })
        icon.addPixmap(pixmap(key, size));
    return icon;
}

// Goes straight to paint, past the key table and the size check in image, so callers pass a
// positive size and keys does not list this picture.
QImage Pictures::appImage(int size)
{
    // A stack of three journals on a shelf, the front one with the program's blue cover.
    return paint(size, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 240, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
        p.setPen(pen(kInk, 0.6));
        p.setBrush(kOrange);
        // The three covers touch, at x = 6 and 9.5, and all end at y = 13, so they stand level on
        // the shelf line, whose upper edge is at about 12.9.
        p.drawRect(QRectF(2, 3, 4, 10));
        p.setBrush(kGreen);
        p.drawRect(QRectF(6, 2, 3.5, 11));
        p.setBrush(kBlue);
        p.drawRect(QRectF(9.5, 4, 4.5, 9));
        p.setBrush(kPaper);
        p.drawRect(QRectF(10.3, 5.3, 2.9, 1.6));
        p.setPen(pen(kBrown, 1.4));
        p.drawLine(QPointF(1, 13.6), QPointF(15, 13.6));
    });
}

QIcon Pictures::appIcon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addPixmap(QPixmap::fromImage(appImage(size)));
    return icon;
}
