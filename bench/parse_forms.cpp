// Parse speed of form definitions: a generated form with components of every class, at three
// sizes to show that time grows linearly with the text. Prints MB/s and the peak memory.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/form_walk.h"
#include "forms/lfm_parser.h"

namespace {

// One component of each class in turn, with the properties the designer writes for it.
std::string Component(int index) {
    // Index i gets id i + 1, and index % 16 picks the class; index 17, for example, gives a
    // TovEdit with id 18. Left wraps at 600 and Top grows by 3 per index, so no two components
    // share a position. Field names carry non-ASCII text.
    const std::string id = std::to_string(index + 1);
    const std::string common =
        "    Left = " + std::to_string(index % 600) + "\n    Top = " + std::to_string(index * 3) +
        "\n    Width = 120\n    Height = 21\n    TabOrder = " + std::to_string(index) +
        "\n    Font.Style = [fsBold]\n";
    const std::string field = "    Id = " + id + "\n    FieldName = 'Поле " + id + "'\n";
    switch (index % 16) {
        case 0:
            // The caption joins quoted text with #-coded characters, so the string reader handles
            // both forms in one value.
            return "  object c" + id + ": TovLabel\n" + common + "    Caption = 'Метка'#13#10'x'\n";
        case 1:
            return "  object c" + id + ": TovEdit\n" + common + field + "    Required = True\n";
        case 2:
            return "  object c" + id + ": TovCalcEdit\n" + common + field +
                   "    Precission = 2\n    MinValue = -1.5\n    MaxValue = 1E6\n";
        case 3:
            return "  object c" + id + ": TovDateEdit\n" + common + field + "    DateNow = True\n";
        case 4:
            return "  object c" + id + ": TovTimeEdit\n" + common + field +
                   "    TimeFormat = ttHHMM\n";
        case 5:
            return "  object c" + id + ": TovMemo\n" + common + field;
        case 6:
            return "  object c" + id + ": TovCheckBox\n" + common + field +
                   "    CheckedText = 'yes'\n    UnCheckedText = 'no'\n";
        case 7:
            // The Items.Strings value uses the parenthesised list syntax, one quoted string per
            // line.
            return "  object c" + id + ": TovComboBox\n" + common + field +
                   "    Items.Strings = (\n      'one'\n      'two'\n      'three'\n    )\n";
        case 8:
            return "  object c" + id + ": TovLookupComboBox\n" + common + field +
                   "    SourceTId = 7\n    SourceFId = 8\n    Filter = '[A] = 1'\n";
        case 9:
            return "  object c" + id + ": TovObjectField\n" + common + field +
                   "    ObjId = 9\n    FieldId = 10\n";
        case 10:
            // The Data property is binary, written as hex inside braces across two lines.
            return "  object c" + id + ": TovImage\n" + common +
                   "    Data = {\n      "
                   "89504E470D0A1A0A0000000D49484452000000010000000108060000001F15C4\n"
                   "      "
                   "890000000D4944415478DA63F8FFFF3F0005FE02FEA7D6A4A10000000049454E44AE426082\n"
                   "    }\n";
        case 11:
            return "  object c" + id + ": TovDBImage\n" + common + field + "    ThumbSize = 64\n";
        case 12:
            return "  object c" + id + ": TovFile\n" + common + field + "    StorageType = 1\n";
        case 13:
            return "  object c" + id + ": TovShape\n" + common +
                   "    Brush.Color = clYellow\n    Pen.Style = psDash\n    Shape = stCircle\n";
        case 14:
            return "  object c" + id + ": TovCounter\n" + common + field + "    ReadOnly = True\n";
        default:
            // Grid columns use the collection syntax, items between < and end>, and their Tag
            // values name component ids 2 and 3.
            return "  object c" + id + ": TovGrid\n" + common +
                   "    Columns = <\n      item\n        Tag = 2\n        Width = 100\n"
                   "        Title.Caption = 'Name'\n      end\n      item\n        Tag = 3\n"
                   "        Visible = False\n      end>\n    SortCols = '0;0|1;1'\n";
    }
}

// A form with containers (a group box and a page control with two sheets) holding components
// until the text reaches about target_bytes.
std::string Definition(size_t target_bytes, int& components) {
    // Containers alternate between the two classes, and each holds up to 16 components. The size
    // is checked before every component, so the text passes target_bytes by at most one component
    // plus closing lines. components counts only the components, not the containers.
    std::string text = "object F: TovForm\n  Id = 1\n  FormCaption = 'Bench'\n";
    components = 0;
    const char* containers[] = {"TovGroupBox", "TovTabSheet"};
    while (text.size() < target_bytes) {
        text += std::string("  object box") + std::to_string(components) + ": " +
                containers[components % 2] + "\n    Caption = 'Box'\n";
        for (int index = 0; index < 16 && text.size() < target_bytes; ++index) {
            text += Component(components++);
            // Closes the component; the line after the loop closes its container.
            text += "  end\n";
        }
        text += "  end\n";
    }
    return text + "end\n";
}

// ru_maxrss is the peak resident size of the whole process, in kilobytes on Linux, so the printed
// figure never falls from one size to the next.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// CPU time of this thread: the machine is shared, so wall time would measure the neighbours.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    std::printf("%-10s %-12s %-12s %-10s %s\n", "size MB", "components", "ms/parse", "MB/s",
                "peak KB");
    // The sizes are 256 KiB, 512 KiB and 1 MiB; if time grows linearly, each doubling of the text
    // doubles ms/parse and leaves MB/s steady.
    for (size_t target : {256u * 1024, 512u * 1024, 1024u * 1024}) {
        int components = 0;
        const std::string text = Definition(target, components);
        forms::TLfmParser parser;
        // The median of many rounds, each timed on its own.
        std::vector<double> rounds;
        size_t fields = 0;
        // 31 rounds reuse one parser, and each parsed form is freed at the end of its round.
        for (int round = 0; round < 31; ++round) {
            const double start = CpuSeconds();
            const auto form = parser.Parse(text);
            rounds.push_back(CpuSeconds() - start);
            // Counting fields makes use of every parse result; a total of 0 ends the program with
            // status 1.
            fields += forms::GetFields(*form).size();
        }
        std::sort(rounds.begin(), rounds.end());
        // Index 15 of the 31 sorted times is the median, so a few rounds slowed by other work do
        // not move it.
        const double seconds = rounds[rounds.size() / 2];
        const double megabytes = static_cast<double>(text.size()) / (1024.0 * 1024.0);
        std::printf("%-10.2f %-12d %-12.2f %-10.1f %ld\n", megabytes, components, seconds * 1000,
                    megabytes / seconds, PeakKilobytes());
        if (fields == 0)
            return 1;
    }
    return 0;
}
