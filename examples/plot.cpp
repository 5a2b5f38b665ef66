// Draws one column of a table against another and writes the chart as PNG: plot [FILE.csv X Y [OUT.png]]

#include <iostream>

#include <PixmoraIO/ImageDestination.hpp>

#include <quenfold/quenfold.hpp>

using namespace quenfold;

int main(int count, char** arguments) try {
  const bool given = count >= 4;
  const VxDataTable table(given ? arguments[1] : EXAMPLE_DATA "/penguins.csv");
  const std::string x = given ? arguments[2] : "flipper_length_mm", y = given ? arguments[3] : "body_mass_g";
  const std::string out = count >= 5 ? arguments[4] : "plot.png";

  const auto chart = show(table[x], table[y]);
  while (!chart->hasFinishedStreaming()) chart->nextIteration();
  const std::optional<PXImage> image = chart->pxImage();
  if (!image) throw std::runtime_error("The chart of " + y + " against " + x + " cannot be drawn.");
  PXImageWritePNG(*image, out);
  std::cout << "Wrote " << out << ", " << image->width() << " by " << image->height() << " pixels.\n";
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 1;
}
