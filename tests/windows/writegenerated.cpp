// Writes bench/generator's trigger file of N triggers to a path, for the Windows tests:
//   write_generated N PATH
#include "generator.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    std::ofstream out(argv[2], std::ios::binary);
    out << GenerateTriggerFile(std::atoi(argv[1]));
    return out.good() ? 0 : 1;
}
