// SPDX-License-Identifier: MIT
#include "aboutfit.h"

#include "controls/fontfit.h"
#include "uabout/timage.h"
#include "uabout/uabout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <algorithm>

namespace {
// The designed margins and gaps, kept once the font moves things.
constexpr int kMargin = 8;   // around the badge and the text box
constexpr int kRowGap = 8;   // between the rows of captions and values
constexpr int kBadgeGap = 8; // value to badge
// Caption to value: no wider than at the design font, where nothing moves.
constexpr int kCaptionGap = 2;
constexpr int kMemoGap = 11;  // last row to the text box
constexpr int kMemoLines = 4; // what the text box shows at the design font

// The text box's height for a number of whole lines in its font.
int memoHeightFor(const QPlainTextEdit* memo, int lines)
{
    const int chrome = 2 * memo->frameWidth() +
                       2 * static_cast<int>(memo->document()->documentMargin()) +
                       memo->contentsMargins().top() + memo->contentsMargins().bottom();
    return LayoutHeight(chrome + lines * memo->fontMetrics().lineSpacing());
}
} // namespace

void FitToFont(TFrmAbout& f)
{
    struct Row {
        QLabel* caption;
        QLabel* value;
    };
    const std::array<Row, 3> rows{
        {{f.Label7, f.Label3}, {f.Label1, f.Label4}, {f.Label2, f.Label5}}};

    int rowTop = 0;
    for (const Row& row : rows) {
        FitWidth(row.caption);
        FitWidth(row.value);
        const int height =
            std::max({row.caption->height(), NeededHeight(row.caption), NeededHeight(row.value)});
        const int top = std::max(row.caption->y(), rowTop);
        PlaceY(row.caption, top, height);
        PlaceY(row.value, top, height);
        rowTop = top + height + kRowGap;
    }

    const int captions = RightmostOf({f.Label7, f.Label1, f.Label2});
    const int valueLeft = std::max(f.Label3->x(), captions + kCaptionGap);
    for (const Row& row : rows)
        PlaceX(row.value, valueLeft, row.value->width());

    // The badge stands beside the first two rows, the link below it.
    const int besideBadge = RightmostOf({f.Label3, f.Label4}) + kBadgeGap;
    const int width =
        std::max({f.width(), RightOf(f.Image1) + kMargin, besideBadge + f.Image1->width() + kMargin,
                  RightOf(f.Label5) + kMargin});
    f.Image1->move(width - kMargin - f.Image1->width(), f.Image1->y());

    const int memoTop = std::max(f.Memo1->y(), rowTop - kRowGap + kMemoGap);
    f.Memo1->setGeometry(kMargin, memoTop, width - 2 * kMargin,
                         std::max(f.Memo1->height(), memoHeightFor(f.Memo1, kMemoLines)));
    f.setFixedSize(width, std::max(f.height(), BottomOf(f.Memo1) + kMargin));
}
