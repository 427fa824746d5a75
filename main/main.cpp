#include <cstdio>

int main() {
  std::fputs("layerwind: the coil model is built; the user interface is not built yet.\n",
             stderr);
  return 2;
}
