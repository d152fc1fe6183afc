/*
 * Decides how each reminder cell is drawn and runs the table that shows the reminder list. The
 * item delegate set in the constructor is given the view, and the view offers it decideCell,
 * cellImages, cellWidth and isHighlighted. The view keeps the current reminder while the model is
 * read again: rememberCurrent runs on modelAboutToBeReset and restoreCurrent on modelReset. Before
 * rows are drawn or refreshed, paintEvent and refreshShownRows hand the clock's moment to the
 * model. A column dragged in the header is put back at once.
 */
#include "ui/main/ReminderListView.h"

#include "ui/controls/ColorScheme.h"
#include "ui/main/ReminderListDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

// Checks run in a fixed order: the after-start column, then the three text columns, then power
// rows, then the remaining flags. A power row therefore leaves every picture column blank except
// PowerColumn; for example, a power row with sound on gets an empty look in SoundColumn.
CellLook decideCell(const ReminderRow& row, int column, Moment nextTime, Moment now,
                    bool highlighted) {
    CellLook look;
    // A cell that is not shown keeps the default look, with no picture and light false. A shown
    // picture takes its light form only on the highlighted row.
    const auto pick = [&](bool shown, CellPicture picture) {
        if (!shown)
            return;
        look.picture = picture;
        look.light = highlighted;
    };
    if (column == AfterStartColumn) {
        pick(row.isScheduled(), CellPicture::Schedule);
        return look;
    }
    if (column == MessageColumn || column == DescriptionColumn || column == NextTimeColumn) {
        look.text = true;
        // Example: nextTime 10:00 with now 10:05 gives Grey text, or Orange when the row is
        // highlighted. An after-start row is coloured whatever its time.
        if (row.isAfterStart() || nextTime < now)
            look.colour = highlighted ? CellTextColour::Orange : CellTextColour::Grey;
        return look;
    }
    if (row.power()) {
        pick(column == PowerColumn, CellPicture::Power); // only the cross shows
        return look;
    }
    switch (column) {
    case ShowAlertColumn:
        pick(row.showAlert(), CellPicture::Alert);
        break;
    case HintColumn:
        pick(row.showHint(), CellPicture::Hint);
        break;
    case SoundColumn:
        // The picture needs both the flag and a non-empty path, and the same holds for OpenFile
        // below.
        pick(row.playSound() && !row.soundPath().empty(), CellPicture::Sound);
        break;
    case FlashColumn:
        pick(row.flashTray(), CellPicture::Flash);
        break;
    case OpenFileColumn:
        pick(row.openFile() && !row.openPath().empty(), CellPicture::OpenFile);
        break;
    default:
        break;
    }
    return look;
}

int nextTimeTextWidth(const QFontMetrics& fm) {
    // Every date and time has the same pattern; the widest digit in every place
    // gives the widest text.
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    // Month, day, hour and minute all have two digits here, so no digit place is missing from the
    // sample text. Each of its digits is then replaced by the widest one.
    QString text = nextTimeText(makeMoment(2000, 10, 10, 10, 10));
    for (QChar& c : text)
        if (c.isDigit())
            c = widest;
    return fm.horizontalAdvance(text);
}

// Editing in place is off because Insert, Enter, Delete and double click are turned into signals
// instead. Single-row selection matches the single current reminder the view keeps.
ReminderListView::ReminderListView(QWidget* parent) : QTableView(parent) {
    setAccessibleName(QStringLiteral("Reminders"));
    horizontalHeader()->setAccessibleName(QStringLiteral("Reminder list columns"));
    setItemDelegate(new ReminderListDelegate(*this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(true);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = horizontalHeader();
    // Picture columns are designed 16 pixels wide, so the minimum is kept below that.
    header->setMinimumSectionSize(4);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsMovable(true); // a move is undone at once, see below
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The highlighted row is navy with white text, which the light pictures suit.
    QPalette pal = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight, ColorScheme::highlightColor());
        pal.setColor(group, QPalette::HighlightedText, ColorScheme::highlightedTextColor());
    }
    setPalette(pal);
    updateRowHeight();
    connect(header, &QHeaderView::sectionMoved, this, &ReminderListView::undoColumnMove);
}

// All connections from the old model to this view are dropped first, so a replaced model no longer
// drives rememberCurrent or restoreCurrent.
void ReminderListView::setReminderModel(ReminderListModel* model) {
    if (m_model != nullptr)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    setModel(model);
    if (model == nullptr)
        return;
    // Design widths come first; fitNextTimeColumn may then only widen the Next time column for the
    // current font.
    for (int c = 0; c < ListColumnCount; ++c)
        setCellWidth(c, DesignWidths[c]);
    fitNextTimeColumn();
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            &ReminderListView::rememberCurrent);
    connect(model, &QAbstractItemModel::modelReset, this, &ReminderListView::restoreCurrent);
    // With nothing kept, restoreCurrent picks a just-added reminder, or else clamp(-1, 0, rows-1),
    // which is the first row.
    m_keptNumber.reset();
    m_keptRow = -1;
    restoreCurrent();
}

std::optional<std::int32_t> ReminderListView::currentNumber() const {
    if (m_model == nullptr || !currentIndex().isValid())
        return std::nullopt;
    return m_model->numberAt(currentIndex().row());
}

bool ReminderListView::setCurrentNumber(std::int32_t number) {
    const int row = m_model == nullptr ? -1 : m_model->rowOfNumber(number);
    if (row < 0)
        return false;
    makeCurrent(row);
    return true;
}

void ReminderListView::rememberCurrent() {
    m_keptNumber = currentNumber();
    m_keptRow = currentIndex().isValid() ? currentIndex().row() : -1;
}

// This runs only with a model set: it is called after the null check in setReminderModel and by
// that model's reset. An empty list leaves nothing current but still reports the change.
void ReminderListView::restoreCurrent() {
    const int rows = m_model->rowCount();
    if (rows == 0) {
        emit currentReminderChanged();
        return;
    }
    // A reminder just added, else the one current before, else the row now at its
    // place (the last one when the list got shorter), else the first.
    int row = -1;
    if (const auto added = m_model->addedNumber())
        row = m_model->rowOfNumber(*added);
    if (row < 0 && m_keptNumber)
        row = m_model->rowOfNumber(*m_keptNumber);
    // Example: five rows with row 4 current, and after the reset that reminder is gone with four
    // rows left. The number is not found, so clamp(4, 0, 3) picks row 3, the last one.
    if (row < 0)
        row = std::clamp(m_keptRow, 0, rows - 1);
    makeCurrent(row);
    // This is emitted even when the row index stays the same, because after a reset that row may
    // hold another reminder.
    emit currentReminderChanged();
}

void ReminderListView::makeCurrent(int row) {
    const QModelIndex index = m_model->index(row, MessageColumn);
    // ClearAndSelect with Rows selects the whole row and drops the old selection. Moving to
    // another row also fires currentChanged.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    scrollTo(index);
}

bool ReminderListView::isHighlighted(int row) const {
    // The highlight depends on focus, which is why the focus handlers below repaint the viewport.
    return hasFocus() && currentIndex().isValid() && currentIndex().row() == row;
}

int ReminderListView::cellWidth(int column) const {
    // A shown grid takes one pixel from each section; for example, a section of 17 gives a cell of
    // 16.
    return horizontalHeader()->sectionSize(column) - (showGrid() ? 1 : 0);
}

void ReminderListView::setCellWidth(int column, int width) {
    horizontalHeader()->resizeSection(column, width + (showGrid() ? 1 : 0));
}

const CellImages& ReminderListView::cellImages() const {
    // The images are built on first use and built again when the pixel ratio changes, such as on a
    // move to a 2x screen. A reference returned earlier is then left pointing at the freed images.
    const qreal dpr = viewport()->devicePixelRatioF();
    if (!m_images || m_images->devicePixelRatio() != dpr)
        m_images = std::make_unique<CellImages>(dpr);
    return *m_images;
}

void ReminderListView::updateRowHeight() {
    // The row is the taller of picture size plus 1 and font height plus 3, with one more pixel for
    // the grid line.
    const int cell = std::max(CellImageSize + 1, fontMetrics().height() + 3);
    verticalHeader()->setDefaultSectionSize(cell + (showGrid() ? 1 : 0));
    verticalHeader()->setMinimumSectionSize(1);
}

void ReminderListView::fitNextTimeColumn() {
    if (m_model == nullptr)
        return;
    // The text starts 2 pixels in; keep as much free at its end.
    const int needed = nextTimeTextWidth(fontMetrics()) + 4;
    setCellWidth(NextTimeColumn, std::max<int>(DesignWidths[NextTimeColumn], needed));
}

void ReminderListView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Insert:
        emit newReminderRequested();
        break;
    case Qt::Key_Delete:
        emit deleteRequested();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit editRequested();
        break;
    default:
        // Other keys go to the table so that arrow navigation still works. Handled keys are
        // accepted and not passed on.
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ReminderListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    // The base handler runs first; only the left button asks for an edit.
    if (event->button() == Qt::LeftButton)
        emit editRequested();
}

void ReminderListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Pictures switch to their light form with the current row, so the whole viewport is
    // repainted.
    viewport()->update();
    // A move to another cell within the same row does not count as a change of reminder.
    if (current.row() != previous.row())
        emit currentReminderChanged();
}

void ReminderListView::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();
}

void ReminderListView::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void ReminderListView::paintEvent(QPaintEvent* event) {
    // The rows on screen are worked out as they are drawn, all for the same moment.
    if (m_model != nullptr && m_clock != nullptr)
        m_model->setNow(*m_clock);
    // The model is given the moment before the base paint, so every cell drawn in this paint uses
    // it.
    QTableView::paintEvent(event);
}

void ReminderListView::refreshShownRows() {
    if (m_model == nullptr)
        return;
    // The empty range 0..-1 is passed when the view is hidden or there is no clock.
    int first = 0;
    int last = -1;
    if (isVisible() && m_clock != nullptr) {
        m_model->setNow(*m_clock);
        first = rowAt(0);
        last = rowAt(viewport()->height() - 1);
        // rowAt gives -1 below the last row. For example, with three rows in a tall view, last
        // becomes 2.
        if (last < 0) // the rows end above the view's bottom
            last = m_model->rowCount() - 1;
        if (first < 0)
            last = -1;
    }
    m_model->refreshChangedRows(first, last);
}

void ReminderListView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Row height and the Next time width both come from font metrics.
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        fitNextTimeColumn();
    }
}

void ReminderListView::undoColumnMove(int logical, int oldVisual, int newVisual) {
    (void)logical;
    // moveSection emits sectionMoved again, and this flag stops that second call from moving the
    // section back.
    if (m_undoingMove)
        return;
    m_undoingMove = true;
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_undoingMove = false;
}
