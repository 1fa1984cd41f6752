#include "cli/commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

namespace velmora::cli {

int runPdfFromModule(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // Only the module beside the program: never one found by a search path.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QLibrary module(QFileInfo(program).absoluteDir().filePath(QStringLiteral("velmora-cli-pdf.so")));
    using Run = int (*)(const std::vector<std::string> &, std::ostream &, std::ostream &);
    const auto run = reinterpret_cast<Run>(module.resolve("velmoraRunPdf"));
    if (!run) {
        err << "velmora-cli pdf: " << module.errorString().toStdString() << '\n';
        return 1;
    }
    return run(args, out, err);
}

}  // namespace velmora::cli
