// The score sheet's PDF as a module of its own: velmora-cli loads it, with
// the toolkit's drawing and fonts under it, only for the "pdf" command.
#include "cli/commands.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int velmoraRunPdf(const std::vector<std::string> &args, std::ostream &out,
                                           std::ostream &err)
{
    return velmora::cli::runPdf(args, out, err);
}
