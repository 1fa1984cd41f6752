/*
 * Finds velmoraRunPdf in the module beside the program and passes the arguments on to it, or ends
 * with 1 when it cannot be found.
 */
#include "cli/commands.h"

#include "storage/programmodule.h"

namespace velmora::cli {

int runPdfFromModule(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    QString error;
    using Run = int (*)(const std::vector<std::string> &, std::ostream &, std::ostream &);
    // Nothing checks this cast: Run must keep the very signature of velmoraRunPdf.
    const auto run = reinterpret_cast<Run>(
        functionBesideProgram(QStringLiteral("velmora-cli-pdf.so"), "velmoraRunPdf", error));
    if (!run) {
        err << "velmora-cli pdf: " << error.toStdString() << '\n';
        return 1;
    }
    return run(args, out, err);
}

}  // namespace velmora::cli
