// Writes the translation template: potgen OUTPUT VERSION
#include "potwriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: velmora-potgen OUTPUT VERSION\n";
        return 2;
    }
    // The template is built in memory first, so an exception in writePot() leaves an existing
    // output file untouched.
    std::ostringstream text;
    velmora::i18n::writePot(text, argv[2]);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text.str();
    // Closing flushes the buffer, so the test below also catches late write errors.
    out.close();
    if (!out) {
        std::cerr << "velmora-potgen: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
