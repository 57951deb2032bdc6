// scenario FILE: plays a scenario script headless and prints the dumps as
// they are made.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/scenario.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: scenario FILE\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  // Standard output buffered on its own, not line by line through stdio.
  std::ios::sync_with_stdio(false);
  std::string err;
  const int code = playScenario(text.str(), GAME_ASSET_DIR, std::cout, &err);
  std::cerr << err;
  return code;
}
