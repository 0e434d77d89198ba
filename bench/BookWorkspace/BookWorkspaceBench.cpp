// Saving and opening a whole book of 1,000 A4 pages, beside plain copies of the saved file. Two
// books are measured:
// - "long": one story of 2.74 million characters of prose through a chain of 100 x 180 mm text
//   frames, one a page, in 10/12 pt Liberation Serif, justified; on every page an image frame of
//   a second story showing a linked 200 x 200 PNG, and a group of a rectangle and an ellipse;
// - "wide": one story of 5.12 million characters in "Normal" through 170 x 200 mm text frames,
//   an image frame showing nothing and a group of two rectangles on every page.
// Each book is made with the workspace's own operations and its stories laid out before it is
// saved.
//
// Each round saves a book made afresh into a new compound file (the book is in memory already,
// as when an open book is saved), then opens the file three times into a cleared workspace: until
// the first page is ready to draw (the lines its text frame shows read and bound to the text),
// until every line is, and until every story is laid out again; then it saves the book opened
// last after a one-word edit on page 500. Beside them, the file is copied with read, write and a
// sync of the copy (the least the same bytes cost; the save syncs its file too), once from the
// page cache and once with the file's pages dropped first. The copies go first in every other
// round, and every step starts with no unwritten data pending. The summary printed after the run
// gives, for each step, the median of the rounds in milliseconds, their spread (slowest less
// fastest, as a share of the median), the ratio to the copy from the page cache (our time / the
// copy's of the same round; the median, then the lowest and highest round), the processor time
// (which a busy machine sways less than the wall time), the highest resident size on the way above
// the size before the step, and the resident size after it above that, and the page faults the step
// took. Each round also opens the book in three processes of their own (until the first page, every
// line, every story laid out again), whose open times, page faults and peak resident sizes are
// given last. The opens in this process run on a heap that making and saving the book left full of
// holes, whose pages the trim before each step gives back and the open takes again a small page at
// a time; the program opens its book on a fresh heap, as the processes of their own do. The program
// never gives its heap's free pages back, so a book it opens after another one finds the memory
// the last one held: the first two opens are timed once more that way ("warm"), with no trim
// before them, right after the ones above (their memory figures then say only what the open took
// beyond what the heap held). The folder is QM_BENCH_DIR when set, else the system's temporary
// folder.
//
// "BookWorkspaceBench --write-book PATH [FOLDER]" only writes the "long" book to PATH, with the
// picture it links to beside it (or in FOLDER), for the benchmark that opens it in the program
// (bench/Startup);
// "--write-story PATH" writes a book of 16 such pages whose story holds 5,000 words.
// "--save-made PATH ROUNDS" times the save of the long book made afresh, and "--save-edited PATH
// ROUNDS [EDITED]" the save of the book at PATH opened and edited by a word, each alone, for a
// profiler; "--resave PATH OUT none|page|all [edit]" opens the book at PATH, reads no line, the
// first page's or every line, edits a word on page 500 when asked, and saves it to OUT.

#include "BenchSupport.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/GroupItem.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/ShapeItem.h"
#include "Book/Items/TextFrameItem.h"
#include "Book/Sections/Page.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "Font/FontSpec.h"
#include "Graphic/ImageHandlers.h"
#include "Shape/ShapeKinds.h"
#include "Style/RelativeMeasure.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleRegistration.h"
#include "Text/Text.h"
#include "Typesetter/TypesetterEngines.h"
#include "Typesetter/TypesettingAttributes.h"
#include "Utility/UT_HugePageHeap.h"
#include "WindowsUtility/WU_CairoSurface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <random>
#include <source_location>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr double kMm = 1000.0;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

// What sets one book apart from the other.
struct BookCase {
    const char* name;
    size_t characters;
    RealRect textFrame;
    bool ownStyle;    // "Body", 10/12 pt Liberation Serif, justified; else "Normal"
    bool linkedImage; // a story showing a PNG through the image frames
    bool ellipse;     // the group's second shape an ellipse; else a rectangle
    int pages = kPages;
    size_t words = 0; // the story cut after this many words; 0: not cut
};

const BookCase kCases[] = {
    {"long", 2'740'000, RealRect(55 * kMm, 87 * kMm, 155 * kMm, 267 * kMm), true, true, true},
    {"wide", 5'120'000, RealRect(20 * kMm, 60 * kMm, 190 * kMm, 260 * kMm), false, false, false},
};

// A story of 5,000 words through the text frames of 16 pages like the long book's, which it
// fills to about the 13th: the book the program's text-browser benchmark edits and applies. Its
// image frames show nothing, so that the program opens it without asking after a picture.
const BookCase kStoryCase = {
    "story", 40'000, kCases[0].textFrame, true, false, true, 16, 5000,
};

std::filesystem::path Folder() {
    static const std::filesystem::path folder = bench_support::MakeFolder("book-bench");
    return folder;
}

// Stops the run when a step of making, saving or opening the book failed.
void Check(bool condition, std::source_location where = std::source_location::current()) {
    if (!condition) {
        std::fprintf(stderr, "failed at line %u\n", static_cast<unsigned>(where.line()));
        std::abort();
    }
}

// Words of 2 to 9 letters in paragraphs of about 100 words.
std::u16string Words(size_t characters) {
    return bench_support::Words(characters, 45, 100);
}

// The text cut after its `words`th word (with the word's space or break).
std::u16string FirstWords(std::u16string text, size_t words) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((text[i] == u' ' || text[i] == u'\n') && ++count == words) {
            text.resize(i);
            break;
        }
    }
    return text;
}

FrameItem& Framed(FrameItem& item, const RealRect& rect) {
    Check(item.SetShape(RectangleShape(rect)));
    return item;
}

ShapeItem& Shaped(std::unique_ptr<Shape> shape) {
    return *new ShapeItem(std::move(shape));
}

// A page frame of an A4 page: the story's text frame, an image frame of a flow of its own and
// a group of two shapes at the foot.
PageFrame& NewPageFrame(const BookCase& book) {
    auto& frame = *new PageFrame;
    Check(frame.AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
    Check(frame.AddFlow(std::make_unique<PageFlowEntry>("picture")).IsOk());
    Check(
        frame.AddFrameToFlowByName(Framed(*new TextFrameItem, book.textFrame), "story", -1).IsOk());
    Check(frame
              .AddFrameToFlowByName(
                  Framed(*new ImageFrameItem, RealRect(20 * kMm, 20 * kMm, 80 * kMm, 55 * kMm)),
                  "picture", -1)
              .IsOk());
    ShapeItem& a = Shaped(
        std::make_unique<RectangleShape>(RealRect(20 * kMm, 270 * kMm, 40 * kMm, 280 * kMm)));
    ShapeItem& b = book.ellipse ? Shaped(std::make_unique<EllipseShape>(
                                      RealPoint(60 * kMm, 275 * kMm), 10 * kMm, 5 * kMm))
                                : Shaped(std::make_unique<RectangleShape>(
                                      RealRect(50 * kMm, 270 * kMm, 70 * kMm, 280 * kMm)));
    auto& group = *new GroupItem;
    for (PageItem* item :
         {static_cast<PageItem*>(&a), static_cast<PageItem*>(&b), static_cast<PageItem*>(&group)}) {
        Check(frame.AddItem(*item).IsOk());
    }
    Check(frame.AddToGroup(group, a, -1).IsOk());
    Check(frame.AddToGroup(group, b, -1).IsOk());
    return frame;
}

// Where the picture the books link to is written; the run's folder unless a book is written for
// another program to open (--write-book), whose picture must outlive the run.
std::filesystem::path& PictureFolder() {
    static std::filesystem::path folder;
    return folder;
}

std::string ImagePath() {
    static const std::string path = [] {
        const std::filesystem::path folder = PictureFolder().empty() ? Folder() : PictureFolder();
        const std::string file = (folder / "picture.png").string();
        Check(WU_CairoImageSurface(200, 200).WritePng(file).IsOk());
        return file;
    }();
    return path;
}

// A story of the section through the page flow of that name on every page.
ArticleFlowEntry& AddStory(PageBundle& section, ArticleEntry& article, const char* name) {
    auto flow = std::make_unique<ArticleFlowEntry>(name);
    ArticleFlowEntry& story = *flow;
    for (size_t i = 0; i < section.GetSetRefCount(); ++i) {
        Check(story.AddFlowPair(*section.GetSetRefAt(i), name, -1).IsOk());
    }
    Check(article.AddFlow(std::move(flow)).IsOk());
    return story;
}

// The book: one section of its pages, its stories through every page and laid out.
std::unique_ptr<BookWorkspace> MakeBook(const BookCase& kind) {
    auto book = CreateBookWorkspace("Bench");
    if (kind.ownStyle) {
        auto body = std::make_unique<Style>("Body", nullptr, "");
        body->SetString(style_attr::FontFace, "Liberation Serif");
        body->SetMeasure(style_attr::FontSize, PointSize(10.0));
        body->SetRelativeMeasure(style_attr::LineSpacing,
                                 RelativeMeasure::MakeAbsolute(PointSize(12.0)));
        body->SetUShort(style_attr::Alignment, 3);
        Check(book->AddStyle(std::move(body)).IsOk());
    }
    auto* section = new PageBundle("Body");
    for (int i = 0; i < kind.pages; ++i) {
        auto* set = new PageFrameSet;
        set->AddFrame(NewPageFrame(kind), -1);
        section->AddFrameSet(*set, -1);
    }
    Check(book->InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    auto article = std::make_unique<ArticleEntry>("Main");
    ArticleFlowEntry& story = AddStory(*section, *article, "story");
    ArticleFlowEntry* picture =
        kind.linkedImage ? &AddStory(*section, *article, "picture") : nullptr;
    Check(section->AddArticle(std::move(article)).IsOk());
    auto text = std::make_unique<Text>(
        kind.words > 0 ? FirstWords(Words(kind.characters), kind.words) : Words(kind.characters));
    if (kind.ownStyle) {
        auto* styles = dynamic_cast<StyleAttributeList*>(
            text->GetAttributeList(StyleAttributeList::kKindId, 0));
        Check(styles != nullptr && styles->AddReference(text->PositionAt(0), "Body") != nullptr);
    }
    (void)story.SetText(std::move(text));
    if (picture != nullptr) {
        Check(picture->SetImageFile(FileName(ImagePath())).IsOk());
    }
    return book;
}

ArticleFlowEntry* Story(BookWorkspace& book) {
    PageBundle* section = book.GetSections()->At(0);
    ArticleEntry* article = section != nullptr ? section->GetArticles().At(0) : nullptr;
    return article != nullptr ? article->FindFlow("story") : nullptr;
}

// The story's text frames that show some of its text.
int FramesWithText(BookWorkspace& book) {
    const ArticleFlowEntry* story = Story(book);
    if (story == nullptr) {
        return 0;
    }
    int shown = 0;
    for (int32_t i = 0; i < story->FrameSource().SegmentCount(); ++i) {
        const TextPosition end = story->FrameSource().SegmentAt(i)->GetTextEnd();
        shown += end.IsValid() && end.GetText() == story->GetText() ? 1 : 0;
    }
    return shown;
}

TypesettingAttributes& Lines(BookWorkspace& book) {
    ArticleFlowEntry* story = Story(book);
    Check(story != nullptr && story->GetText() != nullptr);
    auto* lines = dynamic_cast<TypesettingAttributes*>(
        story->GetText()->FindAttributeList(TypesettingAttributes::kKindId, 0));
    Check(lines != nullptr);
    return *lines;
}

// Reads the lines the page's text frame shows, as drawing the page does; their letter count.
size_t ShowPage(BookWorkspace& book, int32_t page) {
    FlowSegment* segment = Story(book)->FrameSource().SegmentAt(page);
    Check(segment != nullptr);
    const int32_t first = segment->GetTextStart().Offset();
    const int32_t last = segment->GetTextEnd().Offset();
    TypesettingAttributes& lines = Lines(book);
    const auto [from, to] = lines.LinesIn(first, last);
    size_t letters = 0;
    for (size_t l = from; l < to; ++l) {
        const TypesetLine& line = lines.LineAt(l);
        for (size_t w = 0; w < line.WordCount(); ++w) {
            letters += line.WordAt(w).LetterCount();
        }
    }
    Check(letters > 0);
    return letters;
}

// Reads every line of the story; its letter count.
size_t ShowAll(BookWorkspace& book) {
    TypesettingAttributes& lines = Lines(book);
    size_t letters = 0;
    for (size_t l = 0; l < lines.LineCount(); ++l) {
        const TypesetLine& line = lines.LineAt(l);
        for (size_t w = 0; w < line.WordCount(); ++w) {
            letters += line.WordAt(w).LetterCount();
        }
    }
    return letters;
}

// Replaces a word in the middle of the text page 500 shows by another of the same length.
void EditWordOnPage(BookWorkspace& book, int32_t page) {
    FlowSegment* segment = Story(book)->FrameSource().SegmentAt(page);
    Check(segment != nullptr);
    Text* text = Story(book)->GetText();
    const int32_t first = segment->GetTextStart().Offset();
    const int32_t last = segment->GetTextEnd().Offset();
    TextPosition at = text->PositionAt((first + last) / 2);
    while (at.IsValid() && *at.ConstCharPtr() != u' ') {
        at.Next();
    }
    at.Next();
    TextPosition end = at;
    while (end.IsValid() && *end.ConstCharPtr() != u' ' && *end.ConstCharPtr() != u'\n') {
        end.Next();
    }
    Check(at.IsValid() && end.IsValid());
    const std::u16string word(static_cast<size_t>(end.Offset() - at.Offset()), u'q');
    (void)at.InsertString(word);
    TextPosition old = text->PositionAt(int64_t{at.Offset()});
    (void)old.Delete(static_cast<int32_t>(word.size()));
}

std::string BookPath() {
    return (Folder() / "book.qmk").string();
}

void Save(BookWorkspace& book, const std::string& path) {
    StructuredStorage root(FileName(path), StorageModeCreateReadWrite);
    Check(root.IsOk());
    Check(book.SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk());
    Check(root.Commit().IsOk());
}

void Open(BookWorkspace& book, const std::string& path) {
    book.Initialise();
    StructuredStorage root(FileName(path), StorageModeRead);
    Check(root.IsOk());
    Check(book.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
}

// Drops the file's pages from the page cache (its data is written already).
void DropCached(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(fd >= 0);
    Check(::fdatasync(fd) == 0);
    Check(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0);
    ::close(fd);
}

// Copies the file as the save writes one: read and write in pieces of 1 MB, then a sync.
void Copy(const std::string& source, const std::string& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(in >= 0 && out >= 0);
    std::vector<char> buffer(1 << 20);
    for (ssize_t n = 0; (n = ::read(in, buffer.data(), buffer.size())) > 0;) {
        Check(::write(out, buffer.data(), static_cast<size_t>(n)) == n);
    }
    Check(::fsync(out) == 0);
    ::close(in);
    ::close(out);
}

// The processor time the process has taken so far: beside the wall time, a figure that other
// programs running on the machine sway less.
double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The page faults the process has taken so far: each first write to a page of fresh memory is
// one, and on a virtual machine a costly one.
double PageFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// One step of a round: its wall and processor time, its page faults, the highest resident size on
// the way above the size before it, and the resident size after it above the size before it.
struct Step {
    double seconds = 0;
    double cpuSeconds = 0;
    double faults = 0;
    double peakBytes = 0;
    double keptBytes = 0;
};

// With `trim`, the heap's free pages go back to the system first, so that what the step takes
// shows in its memory figures.
template <class Run>
Step Measure(Run run, bool trim = true) {
    ::sync();
    if (trim) {
        ::malloc_trim(0);
        (void)UT_UseHugePageHeap(); // the trim gave back the room the program keeps
    }
    bench_support::ResetPeakResident();
    const auto before = static_cast<double>(bench_support::StatusBytes("VmRSS"));
    const double cpuStart = CpuSeconds();
    const double faultsBefore = PageFaults();
    const auto start = Clock::now();
    run();
    Step step;
    step.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    step.cpuSeconds = CpuSeconds() - cpuStart;
    step.faults = PageFaults() - faultsBefore;
    step.peakBytes = static_cast<double>(bench_support::StatusBytes("VmHWM")) - before;
    step.keptBytes = static_cast<double>(bench_support::StatusBytes("VmRSS")) - before;
    return step;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

double Spread(const std::vector<double>& values) {
    const auto [low, high] = std::ranges::minmax(values);
    return (high - low) / Median(values);
}

std::string& ProgramPath() {
    static std::string path;
    return path;
}

// What a process that only opens the book takes: its highest resident size, and the wall and
// processor time of the open.
struct Alone {
    double peakBytes = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double faults = 0;
};

// Opens the book in a process of its own, as a user opening it would: until the first page is
// ready (mode 0), every line is read (1), or every story is laid out again (2).
Alone OpenAloneInChild(const std::string& path, int mode) {
    const std::string command =
        ProgramPath() + " --open-alone " + std::to_string(mode) + " '" + path + "'";
    FILE* child = ::popen(command.c_str(), "r");
    Check(child != nullptr);
    Alone alone;
    Check(std::fscanf(child, "%lf %lf %lf %lf", &alone.peakBytes, &alone.seconds, &alone.cpuSeconds,
                      &alone.faults) == 4);
    Check(::pclose(child) == 0);
    return alone;
}

// The child's side of OpenAloneInChild.
int OpenAlone(int mode, const std::string& path) {
    RegisterBookKinds();
    auto book = CreateBookWorkspace();
    const double cpuStart = CpuSeconds();
    const double faultsBefore = PageFaults();
    const auto start = Clock::now();
    Open(*book, path);
    if (mode == 0) {
        (void)ShowPage(*book, 0);
    } else if (mode == 1) {
        (void)ShowAll(*book);
    } else {
        (void)book->GetSections()->At(0)->GetArticles().At(0)->RelayoutAll();
    }
    std::printf("%zu %.4f %.4f %.0f\n", bench_support::StatusBytes("VmHWM"),
                std::chrono::duration<double>(Clock::now() - start).count(),
                CpuSeconds() - cpuStart, PageFaults() - faultsBefore);
    std::fflush(stdout);
    std::_Exit(0);
}

// The figures of one step over the rounds as counters, and as a line of the summary printed
// after the run.
void Report(benchmark::State& state, const std::string& name, const std::vector<Step>& steps,
            const std::vector<Step>& copies) {
    std::vector<double> seconds, cpu, faults, peaks, kept, ratios;
    for (size_t i = 0; i < steps.size(); ++i) {
        seconds.push_back(steps[i].seconds);
        cpu.push_back(steps[i].cpuSeconds);
        faults.push_back(steps[i].faults);
        peaks.push_back(steps[i].peakBytes);
        kept.push_back(steps[i].keptBytes);
        ratios.push_back(steps[i].seconds / copies[i].seconds);
    }
    state.counters[name + "_ms"] = 1e3 * Median(seconds);
    state.counters[name + "_spread"] = Spread(seconds);
    state.counters[name + "_cpu_ms"] = 1e3 * Median(cpu);
    state.counters[name + "_faults"] = Median(faults);
    state.counters[name + "_per_copy"] = Median(ratios);
    state.counters[name + "_peak_MiB"] = Median(peaks) / (1 << 20);
    state.counters[name + "_kept_MiB"] = Median(kept) / (1 << 20);
    state.counters[name + "_per_copy_highest"] = std::ranges::max(ratios);
    const auto [low, high] = std::ranges::minmax(seconds);
    const auto [lowRatio, highRatio] = std::ranges::minmax(ratios);
    std::printf(
        "%-11s %8.1f ms (%7.1f-%7.1f) spread %5.1f%%  %6.2f x copy (%5.2f-%5.2f)  cpu %8.1f "
        "ms  faults %6.0f  peak %6.1f MiB  kept %6.1f MiB\n",
        name.c_str(), 1e3 * Median(seconds), 1e3 * low, 1e3 * high, 1e2 * Spread(seconds),
        Median(ratios), lowRatio, highRatio, 1e3 * Median(cpu), Median(faults),
        Median(peaks) / (1 << 20), Median(kept) / (1 << 20));
}

void BM_SaveAndOpenAgainstCopy(benchmark::State& state) {
    const BookCase& kind = kCases[state.range(0)];
    RegisterBookKinds();
    const std::string path = BookPath();
    const std::string copy = (Folder() / "copy.qmk").string();
    int shown = 0;
    size_t letters = 0;
    {
        std::unique_ptr<BookWorkspace> first = MakeBook(kind);
        shown = FramesWithText(*first);
        letters = ShowAll(*first);
        Save(*first, path); // for the copies of the first round, which go first
    }
    auto opened = CreateBookWorkspace();
    std::vector<Step> saves, firstPages, wholes, relayouts, edits, copies, coldCopies;
    std::vector<Step> warmFirstPages, warmWholes;
    std::vector<Alone> alone[3];
    const auto copyBoth = [&] {
        copies.push_back(Measure([&] { Copy(path, copy); }));
        DropCached(path);
        coldCopies.push_back(Measure([&] { Copy(path, copy); }));
    };
    for (auto _ : state) {
        // A saved book keeps its file, and a book is opened while no other book holds its
        // sections: each round saves a book made afresh and lets go of it before the opens.
        opened->Initialise();
        std::unique_ptr<BookWorkspace> saved = MakeBook(kind);
        const bool copyFirst = saves.size() % 2 == 1;
        if (copyFirst) {
            copyBoth();
        }
        saves.push_back(Measure([&] { Save(*saved, path); }));
        saved.reset();
        // Each open starts with the workspace cleared, which is not part of the open.
        const auto measureOpen = [&](auto then, bool trim = true) {
            opened->Initialise();
            return Measure(
                [&] {
                    Open(*opened, path);
                    then();
                },
                trim);
        };
        const auto showFirst = [&] { (void)ShowPage(*opened, 0); };
        const auto showAll = [&] { Check(ShowAll(*opened) == letters); };
        firstPages.push_back(measureOpen(showFirst));
        warmFirstPages.push_back(measureOpen(showFirst, false));
        wholes.push_back(measureOpen(showAll));
        warmWholes.push_back(measureOpen(showAll, false));
        relayouts.push_back(measureOpen(
            [&] { (void)opened->GetSections()->At(0)->GetArticles().At(0)->RelayoutAll(); }));
        for (int mode = 0; mode < 3; ++mode) {
            alone[mode].push_back(OpenAloneInChild(path, mode));
        }
        Check(FramesWithText(*opened) == shown);
        opened->Initialise();
        Open(*opened, path);
        EditWordOnPage(*opened, kPages / 2 - 1);
        const std::string edited = (Folder() / "edited.qmk").string();
        edits.push_back(Measure([&] { Save(*opened, edited); }));
        if (!copyFirst) {
            copyBoth();
        }
        state.SetIterationTime(saves.back().seconds + wholes.back().seconds);
    }
    const double fileBytes = static_cast<double>(std::filesystem::file_size(path));
    std::printf("\n%s: %d pages, %d frames showing text, %zu letters, file %.1f MB, %zu rounds "
                "(medians, fastest-slowest)\n",
                kind.name, kPages, shown, letters, fileBytes / 1e6, copies.size());
    Report(state, "save", saves, copies);
    Report(state, "open_first", firstPages, copies);
    Report(state, "open_whole", wholes, copies);
    Report(state, "first_warm", warmFirstPages, copies);
    Report(state, "whole_warm", warmWholes, copies);
    Report(state, "open_layout", relayouts, copies);
    Report(state, "edit_save", edits, copies);
    Report(state, "copy", copies, copies);
    Report(state, "copy_cold", coldCopies, copies);
    const char* modes[] = {"first page", "every line", "laid out again"};
    for (int mode = 0; mode < 3; ++mode) {
        std::vector<double> peaks, seconds, cpu, faults;
        for (const Alone& a : alone[mode]) {
            peaks.push_back(a.peakBytes / (1 << 20));
            seconds.push_back(1e3 * a.seconds);
            cpu.push_back(1e3 * a.cpuSeconds);
            faults.push_back(a.faults);
        }
        const auto [low, high] = std::ranges::minmax(seconds);
        std::printf("a process opening the book alone (%s): %.1f ms (%.1f-%.1f), cpu %.1f ms, "
                    "faults %.0f, peak %.1f MiB (%.1f-%.1f)\n",
                    modes[mode], Median(seconds), low, high, Median(cpu), Median(faults),
                    Median(peaks), std::ranges::min(peaks), std::ranges::max(peaks));
        state.counters[std::string("alone_peak_MiB_") + std::to_string(mode)] = Median(peaks);
        state.counters[std::string("alone_ms_") + std::to_string(mode)] = Median(seconds);
    }
    std::printf("\n");
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["frames_with_text"] = shown;
    opened.reset();
    ReleaseTypesetterEngines();
    SetCurrentPalette(nullptr);
    ObjectRegistry::ResetAllForTest();
}

BENCHMARK(BM_SaveAndOpenAgainstCopy)
    ->ArgName("book")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

// Writes a book to `path` (and the picture it links to into `pictures`, else beside it), laid
// out, for the benchmarks that open it in the program.
int WriteBook(const std::filesystem::path& path, const BookCase& kind,
              const std::filesystem::path& pictures = {}) {
    RegisterBookKinds();
    PictureFolder() = pictures.empty() ? std::filesystem::absolute(path).parent_path()
                                       : std::filesystem::absolute(pictures);
    {
        std::unique_ptr<BookWorkspace> book = MakeBook(kind);
        Save(*book, path.string());
    }
    ReleaseTypesetterEngines();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    return 0;
}

// The steps a profiler is pointed at, `rounds` times each, printing the wall and processor time
// of a save: with `made` the long book made afresh and saved to `path`; else the book at `path`
// opened, edited by a word and saved to `edited` (the book's name with ".edited" added when
// empty). A file named by the caller is kept.
int SaveRounds(bool made, const std::string& path, int rounds, std::string edited) {
    RegisterBookKinds();
    auto book = CreateBookWorkspace();
    const bool keep = !edited.empty() || made;
    if (edited.empty()) {
        edited = made ? path : path + ".edited";
    }
    std::vector<double> seconds, cpu;
    for (int round = 0; round < rounds; ++round) {
        if (made) {
            book.reset(); // a book is made while no other book holds its sections
            book = MakeBook(kCases[0]);
        } else {
            Open(*book, path);
            EditWordOnPage(*book, kPages / 2 - 1);
        }
        const Step step = Measure([&] { Save(*book, edited); });
        seconds.push_back(1e3 * step.seconds);
        cpu.push_back(1e3 * step.cpuSeconds);
        book->Initialise();
    }
    const auto [low, high] = std::ranges::minmax(seconds);
    std::printf("a save: %.1f ms (%.1f-%.1f), cpu %.1f ms (medians of %d rounds)\n",
                Median(seconds), low, high, Median(cpu), rounds);
    if (!keep) {
        std::filesystem::remove(edited);
    }
    return 0;
}

// Opens the book at `path` and saves it to `out` after reading the lines the first page shows
// ("page") or every line ("all"), or none ("none"), with the one-word edit on page 500 when
// `edit` is set: the saved files of two builds are compared byte for byte.
int Resave(const std::string& path, const std::string& out, const std::string& read, bool edit) {
    RegisterBookKinds();
    auto book = CreateBookWorkspace();
    Open(*book, path);
    if (read == "page") {
        (void)ShowPage(*book, 0);
    } else if (read == "all") {
        (void)ShowAll(*book);
    }
    if (edit) {
        EditWordOnPage(*book, kPages / 2 - 1);
    }
    Save(*book, out);
    return 0;
}

int main(int argc, char** argv) {
    // The book is opened on the heap the program has.
    (void)UT_UseHugePageHeap();
    if ((argc == 4 || argc == 5) && std::string(argv[1]) == "--save-edited") {
        return SaveRounds(false, argv[2], std::atoi(argv[3]), argc == 5 ? argv[4] : "");
    }
    if (argc == 4 && std::string(argv[1]) == "--save-made") {
        PictureFolder() = std::filesystem::absolute(argv[2]).parent_path();
        return SaveRounds(true, argv[2], std::atoi(argv[3]), "");
    }
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "--resave") {
        return Resave(argv[2], argv[3], argv[4], argc == 6 && std::string(argv[5]) == "edit");
    }
    if (argc == 4 && std::string(argv[1]) == "--open-alone") {
        return OpenAlone(std::atoi(argv[2]), argv[3]);
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--write-book") {
        return WriteBook(argv[2], kCases[0], argc == 4 ? argv[3] : "");
    }
    if (argc == 3 && std::string(argv[1]) == "--write-story") {
        return WriteBook(argv[2], kStoryCase);
    }
    ProgramPath() = std::filesystem::canonical("/proc/self/exe").string();
    return bench_support::RunThenRemoveFolder(argc, argv, Folder());
}
