// The windows that list every field, on a wide document (a converted survey
// export or instrument log has thousands of columns): each from its command
// to the window shown and painted and back, and what the user does in it.
// The argument is the number of fields; the document has two records unless
// a second argument says otherwise.
#include "ui/commands/sortwindow.h"
#include "ui/commands/w_search.h"
#include "ui/commands/w_setvalue.h"
#include "ui/designer/w_layouter.h"
#include "ui/designer/w_newlayout.h"
#include "ui/docwindow/documentactions.h"
#include "ui/docwindow/layoutpage.h"
#include "ui/docwindow/settingspage.h"
#include "ui/docwindow/w_base.h"
#include "ui/docwindow/yesno.h"
#include "ui/printing/labelwindow.h"
#include "ui/storage/w_export.h"
#include "benchui.h"
#include "benchwindow.h"
#include "document/document.h"
#include "model/fieldtype.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <map>

namespace {

using bench::InstalledUi;
using bench::on;

// Fields of every type in turn, every seventh a popup; values that read as
// their type.
ZelvobaseRef questions(qint64 fields, qint64 records) {
    static const FieldType types[] = {FieldType::Text, FieldType::Number, FieldType::Date,
                                      FieldType::Boolean};
    return bench::wideDatabase(
        fields, records,
        [](qint64 f) {
            return bench::WideField{QStringLiteral("Question %1").arg(f), types[f % 4], f % 7 == 0};
        },
        [](qint64 r, qint64 f) {
            switch (types[f % 4]) {
            case FieldType::Number:
                return QString::number((r * 17 + f) % 1000);
            case FieldType::Date:
                return QStringLiteral("%1/%2/2020").arg(1 + f % 12).arg(1 + r % 28);
            case FieldType::Boolean:
                return (r + f) % 2 ? QStringLiteral("yes") : QStringLiteral("no");
            default:
                return QStringLiteral("answer %1").arg((r * 31 + f) % 97);
            }
        });
}

// One document window per size, shown on the list page, with a copy of the
// Standard layout named "Mine" as its current layout (the designer edits it).
w_Base& wideWindow(qint64 fields, qint64 records = 2) {
    static auto* windows = new std::map<std::pair<qint64, qint64>, w_Base*>;
    w_Base*& w = (*windows)[{fields, records}];
    if (!w) {
        w = bench::documentWindow(questions(fields, records), true);
        w->TabPanel1()->setCurrentIndex(1); // builds the Standard layout
        auto mine = std::make_shared<Layout>();
        mine->initStandard(w->base(), {});
        mine->name = QStringLiteral("Mine");
        w->document().layouts().append(mine);
        w->document().setCurrentLayoutIndex(w->document().layouts().count());
        w->TabPanel1()->setCurrentIndex(0);
        w->document().undoStack().clear();
        w->document().setModifiedApart(false);
        QCoreApplication::processEvents();
    }
    return *w;
}

void onPage(w_Base& w, int page) {
    if (w.TabPanel1()->currentIndex() != page) w.TabPanel1()->setCurrentIndex(page);
}

// What the user waits for until a window stands on the screen.
void shownAndPainted(QWidget& d) {
    d.show();
    d.repaint();
}

// A field popup opened, painted at its end (the last field in sight), and closed.
void scrollPopup(QComboBox* popup) {
    popup->showPopup();
    QAbstractItemView* view = popup->view();
    view->scrollToBottom();
    view->viewport()->repaint();
    popup->hidePopup();
}

// The last field chosen in a popup, as a click on its row does.
void chooseLast(QComboBox* popup) {
    popup->setCurrentIndex(popup->count() - 1);
}

// Every step undone and the history dropped, as in a document just opened.
void undoAll(w_Base& w) {
    UndoStack& history = w.document().undoStack();
    while (history.canUndo())
        history.undo();
    history.clear();
    w.document().setModifiedApart(false);
}

// The dialog D from `command` on `page`, shown and painted, then its
// cancel button clicked.
template <class D, auto cancel>
void openAndCancel(benchmark::State& state, int page, void (*command)(w_Base&)) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, page);
    InstalledUi installed;
    installed.ui.script = on<D>([](D& d) {
        shownAndPainted(d);
        (d.*cancel)()->click();
    });
    for (auto _ : state)
        command(w);
    onPage(w, w_Base::ListPage);
}

void fieldCounts(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}

// ---- Find --------------------------------------------------------------------

void BM_FindDialogWide(benchmark::State& state) {
    openAndCancel<w_Search, &w_Search::bCancel>(
        state, w_Base::ListPage, [](w_Base& w) { w.actions().DatabaseFind_Action(); });
}
BENCHMARK(BM_FindDialogWide)->Apply(fieldCounts);

// Both field popups opened to their last field and that field chosen, then
// a search on it.
void BM_FindChooseFieldWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::ListPage);
    InstalledUi installed;
    installed.ui.script = on<w_Search>([&](w_Search& d) {
        shownAndPainted(d);
        state.ResumeTiming();
        scrollPopup(d.p_Field1());
        chooseLast(d.p_Field1());
        d.p_AndOr()->setCurrentIndex(1);
        scrollPopup(d.p_Field2());
        chooseLast(d.p_Field2());
        d.bSearch()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        w.actions().DatabaseFind_Action();
        state.PauseTiming();
        w.actions().DatabaseShowAll_Action();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FindChooseFieldWide)->Apply(fieldCounts);

// ---- Sort --------------------------------------------------------------------

void BM_SortDialogWide(benchmark::State& state) {
    openAndCancel<Sortwindow, &Sortwindow::b_cancel>(
        state, w_Base::ListPage, [](w_Base& w) { w.actions().DatabaseSort_Action(); });
}
BENCHMARK(BM_SortDialogWide)->Apply(fieldCounts);

void BM_SortChooseFieldWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::ListPage);
    InstalledUi installed;
    installed.ui.script = on<Sortwindow>([&](Sortwindow& d) {
        shownAndPainted(d);
        state.ResumeTiming();
        for (int i = 0; i < 3; ++i) {
            scrollPopup(d.p_field(i));
            chooseLast(d.p_field(i));
        }
        d.b_ok()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        w.actions().DatabaseSort_Action();
        state.PauseTiming();
        undoAll(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortChooseFieldWide)->Apply(fieldCounts);

// ---- Set value and Serial numbers -------------------------------------------

void BM_SetValueDialogWide(benchmark::State& state) {
    openAndCancel<w_setvalue, &w_setvalue::b_cancel>(
        state, w_Base::ListPage, [](w_Base& w) { w.actions().DatabaseSetValue_Action(); });
}
BENCHMARK(BM_SetValueDialogWide)->Apply(fieldCounts);

// The popup opened at its end, the last field chosen, a text typed, OK.
void BM_SetValueChooseFieldWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::ListPage);
    InstalledUi installed;
    installed.ui.script = on<w_setvalue>([&](w_setvalue& d) {
        shownAndPainted(d);
        state.ResumeTiming();
        scrollPopup(d.p_field());
        chooseLast(d.p_field());
        bench::pressKey(d.e_content(), Qt::Key_X, QStringLiteral("x"));
        d.b_overwrite()->setChecked(true);
        d.b_OK()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        w.actions().DatabaseSetValue_Action();
        state.PauseTiming();
        undoAll(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetValueChooseFieldWide)->Apply(fieldCounts);

void BM_SerialNumbersDialogWide(benchmark::State& state) {
    openAndCancel<w_serial, &w_serial::b_cancel>(
        state, w_Base::ListPage, [](w_Base& w) { w.actions().DatabaseSerialNumber_Action(); });
}
BENCHMARK(BM_SerialNumbersDialogWide)->Apply(fieldCounts);

void BM_SerialNumbersChooseFieldWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::ListPage);
    InstalledUi installed;
    installed.ui.script = on<w_serial>([&](w_serial& d) {
        shownAndPainted(d);
        state.ResumeTiming();
        scrollPopup(d.p_field());
        chooseLast(d.p_field());
        bench::pressKey(d.e_start(), Qt::Key_5, QStringLiteral("5"));
        d.b_OK()->click();
    });
    for (auto _ : state) {
        state.PauseTiming();
        w.actions().DatabaseSerialNumber_Action();
        state.PauseTiming();
        undoAll(w);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SerialNumbersChooseFieldWide)->Apply(fieldCounts);

// ---- Export ------------------------------------------------------------------

// The dialog shown, OK, and every record written as an HTML table.
void BM_ExportWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::ListPage);
    QTemporaryDir dir;
    InstalledUi installed;
    installed.ui.path = dir.filePath(QStringLiteral("wide.html"));
    installed.ui.script = on<w_export>([](w_export& d) {
        shownAndPainted(d);
        d.b_ok()->click();
    });
    for (auto _ : state)
        w.actions().FileExport_Action();
    w.document().setModifiedApart(false);
}
BENCHMARK(BM_ExportWide)->Apply(fieldCounts);

// ---- The designer and its new-layout window ---------------------------------

// Edit on the layout page: the designer on "Mine" (the Standard layout's
// objects, two per field) shown and painted, then Cancel.
void BM_DesignerOpenWide(benchmark::State& state) {
    openAndCancel<w_Layouter, &w_Layouter::b_cancel>(
        state, w_Base::LayoutPage, [](w_Base& w) { w.layoutPage().LayoutEdit_Action(); });
}
BENCHMARK(BM_DesignerOpenWide)->Apply(fieldCounts);

// In the open designer: the field list scrolled to its end and painted, the
// last field chosen.
void BM_DesignerFieldListWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    w_Layouter d;
    d.init(w.base(), w.document().currentLayout());
    shownAndPainted(d);
    QListWidget* list = d.l_fields();
    for (auto _ : state) {
        list->scrollToBottom();
        list->viewport()->repaint();
        list->setCurrentRow(list->count() - 1);
        list->scrollToTop();
        list->viewport()->repaint();
        list->setCurrentRow(0);
    }
}
BENCHMARK(BM_DesignerFieldListWide)->Apply(fieldCounts);

// Edit, one object moved by an arrow key, OK: the layout taken back as a
// step and the layout page drawn again.
void BM_DesignerOKWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::LayoutPage);
    InstalledUi installed;
    installed.ui.script = on<w_Layouter>([](w_Layouter& d) {
        shownAndPainted(d);
        d.selectedItem.clear();
        d.selectedItem.append(1);
        d.designCanvas_MoveKey(1, 0);
        d.b_OK()->click();
    });
    for (auto _ : state) {
        w.layoutPage().LayoutEdit_Action();
        QCoreApplication::processEvents();
        state.PauseTiming();
        undoAll(w);
        state.ResumeTiming();
    }
    onPage(w, w_Base::ListPage);
}
BENCHMARK(BM_DesignerOKWide)->Apply(fieldCounts);

// "+" on the layout page: the new-layout window shown and cancelled.
void BM_NewLayoutDialogWide(benchmark::State& state) {
    openAndCancel<w_newLayout, &w_newLayout::PushButton2>(
        state, w_Base::LayoutPage, [](w_Base& w) { w.layoutPage().LayoutNew_Action(); });
}
BENCHMARK(BM_NewLayoutDialogWide)->Apply(fieldCounts);

// "+", standard layout, Create: the designer on a new Standard layout of
// every field, shown and painted, OK, and the layout page drawn with it.
void BM_NewStandardLayoutWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::LayoutPage);
    InstalledUi installed;
    installed.ui.script = [](QWidget* widget) {
        if (auto* n = qobject_cast<w_newLayout*>(widget)) {
            shownAndPainted(*n);
            n->r_standard()->click();
            n->PushButton1()->click();
        } else if (auto* d = qobject_cast<w_Layouter*>(widget)) {
            shownAndPainted(*d);
            d->e_LayoutName()->setText(QStringLiteral("New"));
            d->b_OK()->click();
        }
    };
    const qint64 mine = w.document().currentLayoutIndex();
    for (auto _ : state) {
        w.layoutPage().LayoutNew_Action();
        QCoreApplication::processEvents();
        state.PauseTiming();
        undoAll(w);
        w.document().setCurrentLayoutIndex(mine);
        state.ResumeTiming();
    }
    onPage(w, w_Base::ListPage);
}
BENCHMARK(BM_NewStandardLayoutWide)->Apply(fieldCounts);

// ---- The Settings page -------------------------------------------------------

void BM_SettingsPageWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    for (auto _ : state) {
        onPage(w, w_Base::SettingsPage);
        w.repaint();
        state.PauseTiming();
        onPage(w, w_Base::ListPage);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SettingsPageWide)->Apply(fieldCounts);

// The page's field list scrolled to its end and painted, the last field
// selected, and back to the first.
void BM_SettingsSelectFieldWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::SettingsPage);
    QListWidget* list = w.settingsPage().Fieldlist();
    for (auto _ : state) {
        list->scrollToBottom();
        list->viewport()->repaint();
        list->setCurrentRow(list->count() - 1);
        list->scrollToTop();
        list->viewport()->repaint();
        list->setCurrentRow(0);
    }
    onPage(w, w_Base::ListPage);
}
BENCHMARK(BM_SettingsSelectFieldWide)->Apply(fieldCounts);

// One edit on the Settings page (of a document of `fields` fields), made
// on the field list as the user leaves it; each is undone outside the timing.
void settingsEdit(benchmark::State& state, void (*edit)(SettingsPage& page, int fields)) {
    w_Base& w = wideWindow(state.range(0), state.range(1));
    onPage(w, w_Base::SettingsPage);
    SettingsPage& page = w.settingsPage();
    InstalledUi installed; // a delete's question answered
    installed.ui.script = on<YesNo>([](YesNo& d) { d.b_OK()->click(); });
    for (auto _ : state) {
        edit(page, int(state.range(0)));
        state.PauseTiming();
        undoAll(w);
        state.ResumeTiming();
    }
    onPage(w, w_Base::ListPage);
}

// A key typed into the name of the field in the middle: one rename step.
void BM_SettingsRenameWide(benchmark::State& state) {
    settingsEdit(state, [](SettingsPage& page, int fields) {
        page.Fieldlist()->setCurrentRow(fields / 2);
        bench::pressKey(page.e_fieldname(), Qt::Key_X, QStringLiteral("x"));
    });
}

// The type of the field in the middle changed.
void BM_SettingsRetypeWide(benchmark::State& state) {
    settingsEdit(state, [](SettingsPage& page, int fields) {
        page.Fieldlist()->setCurrentRow(fields / 2);
        page.p_fieldtype()->setCurrentIndex((page.p_fieldtype()->currentIndex() + 1) % 4);
    });
}

// The first field dragged to the end.
void BM_SettingsMoveWide(benchmark::State& state) {
    settingsEdit(state, [](SettingsPage& page, int fields) {
        page.Fieldlist()->setCurrentRow(0);
        page.Fieldlist_DragRow(0);
        page.Fieldlist_DragReorderRows(fields - 1, -1);
    });
}

// The field in the middle deleted (the question answered).
void BM_SettingsDeleteWide(benchmark::State& state) {
    settingsEdit(state, [](SettingsPage& page, int fields) {
        page.Fieldlist()->setCurrentRow(fields / 2);
        page.b_delete_Action();
    });
}

// A field added before the one in the middle.
void BM_SettingsAddWide(benchmark::State& state) {
    settingsEdit(state, [](SettingsPage& page, int fields) {
        page.Fieldlist()->setCurrentRow(fields / 2);
        page.b_add_Action();
    });
}

// The first field added to a document as opening made it: every record
// takes a value more for the first time.
void BM_SettingsAddFirstWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0), state.range(1));
    onPage(w, w_Base::SettingsPage);
    SettingsPage& page = w.settingsPage();
    for (auto _ : state) {
        state.PauseTiming();
        undoAll(w);
        w.document().setBase(questions(state.range(0), state.range(1)));
        onPage(w, w_Base::ListPage);
        onPage(w, w_Base::SettingsPage);
        page.Fieldlist()->setCurrentRow(int(state.range(0) / 2));
        state.ResumeTiming();
        page.b_add_Action();
    }
    undoAll(w);
    onPage(w, w_Base::ListPage);
}
BENCHMARK(BM_SettingsAddFirstWide)
    ->Args({10000, 2})
    ->Args({10000, 1000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Undo and Redo (the Edit menu's) of a rename, a retype, a move, an add and
// a delete, all five back and forth.
void BM_SettingsUndoRedoWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0), state.range(1));
    onPage(w, w_Base::SettingsPage);
    SettingsPage& page = w.settingsPage();
    const int middle = int(state.range(0) / 2);
    InstalledUi installed;
    installed.ui.script = on<YesNo>([](YesNo& d) { d.b_OK()->click(); });
    page.Fieldlist()->setCurrentRow(middle);
    bench::pressKey(page.e_fieldname(), Qt::Key_X, QStringLiteral("x"));
    page.p_fieldtype()->setCurrentIndex((page.p_fieldtype()->currentIndex() + 1) % 4);
    page.Fieldlist()->setCurrentRow(0);
    page.Fieldlist_DragRow(0);
    page.Fieldlist_DragReorderRows(int(state.range(0) - 1), -1);
    page.Fieldlist()->setCurrentRow(middle);
    page.b_add_Action();
    page.Fieldlist()->setCurrentRow(middle);
    page.b_delete_Action();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i)
            w.EditUndo_Action();
        for (int i = 0; i < 5; ++i)
            w.EditRedo_Action();
    }
    undoAll(w);
    onPage(w, w_Base::ListPage);
}

void settingsSizes(benchmark::internal::Benchmark* b) {
    b->Args({100, 2})->Args({1000, 2})->Args({10000, 2})->Args({10000, 1000});
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SettingsRenameWide)->Apply(settingsSizes);
BENCHMARK(BM_SettingsRetypeWide)->Apply(settingsSizes);
BENCHMARK(BM_SettingsMoveWide)->Apply(settingsSizes);
BENCHMARK(BM_SettingsDeleteWide)->Apply(settingsSizes);
BENCHMARK(BM_SettingsAddWide)->Apply(settingsSizes);
BENCHMARK(BM_SettingsUndoRedoWide)->Apply(settingsSizes);

// ---- Print labels ------------------------------------------------------------

// File > Print labels on the layout page: the window shown and cancelled.
void BM_PrintLabelsDialogWide(benchmark::State& state) {
    openAndCancel<LabelWindow, &LabelWindow::b_cancel>(
        state, w_Base::LayoutPage, [](w_Base& w) { w.actions().FilePrintLabel_Action(); });
}
BENCHMARK(BM_PrintLabelsDialogWide)->Apply(fieldCounts);

// Print labels, Preview: the sheets of "Mine" (every field) laid out and the
// first drawn in the preview.
void BM_PrintLabelsPreviewWide(benchmark::State& state) {
    w_Base& w = wideWindow(state.range(0));
    onPage(w, w_Base::LayoutPage);
    InstalledUi installed;
    installed.ui.script = [](QWidget* widget) {
        if (auto* d = qobject_cast<LabelWindow*>(widget)) {
            shownAndPainted(*d);
            d->b_preview()->click();
        } else {
            shownAndPainted(*widget);
        }
    };
    for (auto _ : state)
        w.actions().FilePrintLabel_Action();
    onPage(w, w_Base::ListPage);
}
BENCHMARK(BM_PrintLabelsPreviewWide)->Apply(fieldCounts);

} // namespace
