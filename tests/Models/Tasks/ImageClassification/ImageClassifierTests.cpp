/*
 * Trains image classifiers on small drawn pictures of boxes and discs and checks their answers,
 * metrics, files and messages. A fixture draws the pictures into a temporary folder and supplies a
 * tiny network whose features are easy to foresee, so that error rates and example counts can be
 * stated exactly. Tests that exhaust memory or stack, make reads fail or exit in mid-training run
 * in a child process and report by its exit status. Others capture the printed output and compare
 * it with the expected notices, including their order.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <thread>

#include <unistd.h>

#include <Kembrik/Files.hpp>
#include <Kembrik/Log.hpp>
#include <Kembrik/Parallel.hpp>
#include <Kembrik/Random.hpp>
#include <Kembrik/System.hpp>
#include <Kembrik/Thread.hpp>
#include <Optrel/Pictures.hpp>
#include <PixmoraIO/ImageSource.hpp>

#include <quenfold/Models/Tasks/ImageClassification/VxImageClassifier.hpp>
#include <quenfold/Models/Tasks/ImageClassification/_ImageUtilities.hpp>

#include "Models/ModelRoad.hpp"
#include "Models/Tasks/ImageClassification/ParameterConversion.hpp"
#include "Support/CallersTimer.hpp"
#include "Support/Child.hpp"
#include "Support/DrawnShapes.hpp"
#include "Support/FailingReads.hpp"
#include "Support/Fifo.hpp"
#include "Support/OnnxText.hpp"
#include "Support/Outcomes.hpp"
#include "Support/ShortOfMemory.hpp"
#include "Support/TemporaryFolder.hpp"

namespace quenfold::test {
namespace {

using namespace testing;
using Augmentations = VxImageClassifier::ImageAugmentationOptions;
using DataSource = VxImageClassifier::DataSource;
using Extractor = VxImageClassifier::FeatureExtractorType;
using ModelParameters = VxImageClassifier::ModelParameters;
using Validation = ModelParameters::ValidationData;

/// The probability that the classifier's model gives its first class.
double scoreOf(const VxImageClassifier& classifier, const URL& file) {
  return classifier.model().prediction({{"image", pixelsOf(file)}}).scores.front().score;
}

// Sums the confusion table's counts, which gives the number of images that the metrics cover; a
// sum without a value counts as 0.
std::int64_t exampleCountOf(const VxClassifierMetrics& metrics) {
  return metrics.confusion().column<std::int64_t>("Count").sum().value_or(0);
}

// GoogleTest makes a new fixture for each test, so each starts with its own folder and with the
// generator at seed 1. Within a test, successive calls of drawn() go on with the same generator
// and so draw different shapes.
class ImageClassifier : public Test {
 protected:
  /// Draws `count` boxes and as many discs into subfolders of `name`.
  DataSource drawn(const std::string& name, int count) {
    for (const std::string label : {"box", "disc"}) {
      std::filesystem::create_directories(folder / (name + "/" + label));
      for (int index = 0; index < count; ++index) {
        // Elements in braces are evaluated from left to right, which keeps the order of the random
        // draws fixed.
        const Shape shape{label, random.uniform(15, 25), random.uniform(12, 18), random.uniform(14, 24), 18};
        // The names hold a space, "#", "%" and a non-ASCII letter, as in "#0 é%.png", so a path
        // that is taken for a URL without escaping would not find its file.
        drawShapes(folder / (name + "/" + label + "/#" + std::to_string(index) + " \u00e9%.png"), 40, 30, {shape});
      }
    }
    // The source refers to the folder and does not freeze its contents: tests below add files
    // after this call and expect them to be met.
    return DataSource::labeledDirectories(folder / name);
  }

  /// A network whose output says nothing about an image, and whose tensor "colours" holds its mean colours.
  Extractor tinyNetwork(std::optional<std::string> outputName = "colours") const {
    // The pool reduces each of the three colour planes to one mean, and the product with zero
    // makes y all zeros. Besides "colours", a test may name "x", the input itself, to get the 3 *
    // 8 * 8 = 192 pixel values as features.
    const std::string file = onnxFileOf(R"(tiny (float[1, 3, 8, 8] x) => (float[] y) <float zero = {0}>
                                           { colours = GlobalAveragePool(x)  y = Mul(colours, zero) })");
    return Extractor::custom({folder.write("tiny.onnx", file), std::move(outputName)});
  }

  TemporaryFolder folder;
  kembrik::Random random{1};
};

TEST_F(ImageClassifier, LearnsFromAFolderAndAnswersAlikeOnEveryRoad) {
  const VxImageClassifier classifier(drawn("train", 5));
  // These pictures come from later draws of the generator, so they are not copies of the training
  // images.
  const LabeledFiles unseen = drawn("test", 2).labeledImages();
  EXPECT_EQ(classifier.trainingMetrics().classificationError(), 0);
  EXPECT_EQ(classifier.evaluation(unseen).classificationError(), 0);
  EXPECT_THAT(classifier.description(),
              StartsWith("ImageClassifier\n\nParameters\nFeature Extractor: Nimbrel\nMax Iterations: 25\n\nPerf"));

  const URL box = unseen.at("box")[0], disc = unseen.at("disc")[1];
  // One file is asked about twice, so the answers have to follow the order of the request,
  // duplicates included.
  EXPECT_THAT(classifier.predictions({disc, box, disc}), ElementsAre("disc", "box", "disc"));
  EXPECT_EQ(classifier.prediction(box), "box");
  EXPECT_EQ(classifier.prediction(PXImageSource(disc).image()), "disc");
  // The underlying model is given the file's path here, whereas scoreOf() gives it decoded pixels.
  // Both have to yield exactly the same probability, without a tolerance.
  const VxUntypedColumn ofCore =
      classifier._model()->predictions({{"image", {box.path()}}}, {"image"}, "probability_vector");
  EXPECT_EQ(ofCore[0].as<std::vector<double>>().value().front(), scoreOf(classifier, box));
  expectSameModelFromFile(classifier, {{{{"image", pixelsOf(box)}}, "box"}, {{{"image", pixelsOf(disc)}}, "disc"}});
}

TEST_F(ImageClassifier, TrainsOnACallersThreadOfASmallStack) {
#ifdef __SANITIZE_ADDRESS__
  constexpr std::size_t growth = 4;  // of the frames, which the address sanitizer pads
#else
  constexpr std::size_t growth = 1;
#endif
  const LabeledFiles images = drawn("train", 3).labeledImages();
  // The stacks are 64 and 128 KiB, or 256 and 512 KiB under the address sanitizer.
  for (const std::size_t stack : {growth * (std::size_t{64} << 10), growth * (std::size_t{128} << 10)}) {
    // A stack that overflows kills its process, so each size is tried in a child.
    const auto status = statusOfChild([&] {
      // Starts as a failure, so that only a training that finishes without errors can turn the
      // status to 0.
      double error = 1;
      kembrik::Thread(
          [&] {
            const kembrik::ThreadLimit alone(1);  // so that all of the work falls to this thread
            error = VxImageClassifier(images).trainingMetrics().classificationError();
          },
          stack)
          .join();
      return error == 0 ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << stack << " bytes of stack";
  }
}

TEST_F(ImageClassifier, SaysThatMemoryRanOutAndInWhatWhereTheAddressSpaceRunsShort) {
  if (!canLimitAddressSpace) GTEST_SKIP() << "The address sanitizer ends the process where memory runs out.";
  const LabeledFiles images = drawn("train", 3).labeledImages();
  // The shift by 20 turns megabytes into bytes: 2 becomes 2097152.
  for (const int megabytes : {2, 12, 24}) {
    const auto status = statusOfChild([&] {
      // One thread throughout, so that no team of threads is started as the limit falls.
      const kembrik::ThreadLimit serial(1);
      const ShortOfMemory shortage(static_cast<rlim_t>(megabytes) << 20);
      try {
        // The children end with 0 if training succeeds within the limit, 1 if it fails with the
        // wanted message, and 2 if the message is another or names just the training as a whole
        // instead of the step that lacked memory.
        static_cast<void>(VxImageClassifier(images));
      } catch (const QuenfoldError& error) {
        const std::string_view message = error.what();
        return message.starts_with("Memory ran out while the ") && !message.ends_with("the model was trained.") ? 1 : 2;
      }
      return 0;
    });
    // Training cannot fit into the smallest room and must fail there. With more room either
    // outcome is accepted, but a status of 2 or none at all is not.
    if (megabytes == 2) {
      EXPECT_EQ(status, 1) << "with the least room";
    }
    EXPECT_THAT(status, Optional(AnyOf(0, 1))) << megabytes << " MB to spare";
  }
}

TEST_F(ImageClassifier, LetsAnotherThreadEndTheProcessWithItsStatusWhileItTrains) {
  const LabeledFiles images = drawn("train", 3).labeledImages();
  // oneDNN writes the kernels of its products during the first of them, so an exit then cannot be held back; this
  // process has made its first product before its children are forked.
  static_cast<void>(VxImageClassifier(images));
  // The delays spread the exit over different stages of a training.
  for (const int milliseconds : {5, 10, 15, 20, 30, 40, 50, 60, 80, 100}) {
    const auto status = statusOfChild([&] {
      // The thread trains without end and is detached, since nothing could join it; it is still at
      // work when the main thread exits.
      std::thread([&] {
        while (true) static_cast<void>(VxImageClassifier(images));
      }).detach();
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      // std::exit runs the destructors of static objects while the other thread still uses the
      // library. The status 7 tells an orderly exit from a crash; the return after it is not
      // reached and gives the lambda its int result.
      std::exit(7);
      return 0;
    });
    EXPECT_EQ(status, 7) << "after " << milliseconds << " ms";
  }
}

TEST_F(ImageClassifier, AugmentsOnlyTheTrainingImagesAndTheSameOnAnyNumberOfThreads) {
  const LabeledFiles images = drawn("train", 3).labeledImages();
  // The features are the pixels themselves, because mean colours would not change when an image is
  // flipped. The same six images serve to validate, and both counts have to stay at 6, so
  // augmented copies must not be counted as examples.
  const auto scoreWith = [&](Augmentations augmentations) {
    const VxImageClassifier classifier(images, {.featureExtractor = tinyNetwork("x"),
                                                .validation = Validation::dictionary(images),
                                                .augmentationOptions = augmentations});
    EXPECT_EQ(exampleCountOf(classifier.trainingMetrics()), 6);
    EXPECT_EQ(exampleCountOf(classifier.validationMetrics()), 6);
    return scoreOf(classifier, images.at("box")[0]);
  };
  const double plain = scoreWith({});
  // Switches on one option at a time, with the values 1, 2, 4, 8, 16 and 32, and each has to move
  // the score noticeably.
  for (int bit = 0; bit < 6; ++bit) EXPECT_GT(std::abs(scoreWith(Augmentations(1 << bit)) - plain), 1e-5) << bit;

  // The value -1 sets all bits, those of no option included. This run comes before the limit to
  // one thread, which holds from the next line to the end of the test, and both scores must be
  // exactly equal.
  const double withAll = scoreWith(Augmentations(-1));
  const kembrik::ThreadLimit alone(1);
  EXPECT_EQ(scoreWith(Augmentations(-1)), withAll);
}

TEST_F(ImageClassifier, WritesTheSameModelUnderACallersTimer) {
  // Enough images for the linear fit to share its sweeps among threads; its products are as deep as an image has
  // features.
  const LabeledFiles images = drawn("train", 60).labeledImages();
  VxImageClassifier(images).write(folder / "plain.vxmodel");
  // The timer lives for one pass of the loop, while the plain model was written before any timer
  // ran. The files are compared byte by byte, so training must be repeatable to the last bit.
  for (const bool restarts : {false, true}) {
    const CallersTimer timer(restarts);
    VxImageClassifier(images).write(folder / "timed.vxmodel");
    EXPECT_EQ(kembrik::readFile(folder / "timed.vxmodel"), kembrik::readFile(folder / "plain.vxmodel")) << restarts;
  }
}

TEST_F(ImageClassifier, TakesItsFeaturesFromTheNamedTensorOfANetworkThatItKeeps) {
  const LabeledFiles images = drawn("train", 4).labeledImages();
  // Without a tensor's name the features come from the output y, which is zero for each image. The
  // classifier can then only give one answer to all, which is wrong for 4 of the 8 images.
  EXPECT_EQ(VxImageClassifier(images, {tinyNetwork(std::nullopt)}).trainingMetrics().classificationError(), 0.5);

  // The same network also works once compiled, with the tensor still found by its name.
  const URL compiled = VxModel::compileModelAtURL(folder / "tiny.onnx");
  EXPECT_EQ(
      VxImageClassifier(images, {Extractor::custom({compiled, "colours"})}).trainingMetrics().classificationError(), 0);

  const VxImageClassifier classifier(images, {tinyNetwork()});
  // Removing the network's file before the model is used again shows that the classifier holds the
  // network itself and not a path to it.
  std::filesystem::remove(folder / "tiny.onnx");
  expectSameModelFromFile(classifier, {{{{"image", pixelsOf(images.at("disc")[0])}}, "disc"}});
}

TEST_F(ImageClassifier, ValidatesAsChosenOnEitherSystemVersion) {
  const LabeledFiles images = drawn("train", 30).labeledImages();
  const DataSource other = drawn("other", 2);
  // Of the 60 images, a split sets aside a tenth: 6 to validate and 54 to train on. That is the
  // default, and also the outcome for a source whose folder is absent. An empty set of files, in
  // contrast, means no validation, so all 60 are trained on.
  const struct {
    Validation choice;
    std::int64_t trained, validated;
  } cases[] = {
      {{}, 54, 6},
      {Validation::none(), 60, 0},
      {Validation::dataSource(other), 60, 4},
      {Validation::from(other), 60, 4},
      {Validation::from(LabeledFiles()), 60, 0},
      {Validation::from(DataSource::labeledFiles(folder / "absent")), 54, 6},
  };
  for (const KBSystemVersion version : {KBSystemVersion{10, 14}, {10, 15}}) {
    // The override is scoped to one pass of the loop, and the expected counts are the same under
    // both versions.
    const KBSystemVersionOverride system(version);
    for (const auto& [choice, trained, validated] : cases) {
      const VxImageClassifier classifier(images, {tinyNetwork(), choice});
      EXPECT_EQ(exampleCountOf(classifier.trainingMetrics()), trained);
      EXPECT_EQ(exampleCountOf(classifier.validationMetrics()), validated);
      // The parameters hold validation data just where none was split off the training images,
      // even if that data is empty.
      EXPECT_EQ(classifier.modelParameters().validationData().has_value(), trained == 60);
    }
  }
}

TEST_F(ImageClassifier, ASplitKeepsAnImageOfEachLabelToTrainOn) {
  LabeledFiles images = drawn("train", 3).labeledImages();
  std::filesystem::create_directories(folder / "train/ring");
  drawShapes(folder / "train/ring/0.png", 40, 30, {{"disc", 20, 15, 6, 18}});
  // "ring" has a single image, so a split by halves could leave the label with nothing to train
  // on.
  images["ring"] = {URL(folder / "train/ring/0.png")};
  std::int64_t kept = 0;
  for (std::int64_t seed = 1; seed <= 6; ++seed) {
    // A new capture for each seed keeps the records of one training apart from the next.
    const KBLogCapture log;
    const VxImageClassifier classifier(images, {tinyNetwork(), Validation::split(VxSplitStrategy::fixed(0.5, seed))});
    EXPECT_THAT(classifier.trainingMetrics().description(), HasSubstr("Number of classes: 3\n")) << "seed " << seed;
    // Adds 1 for each log record that names the class. The total shows that the seeds did reach
    // the case in question; otherwise the check of three classes could pass without having tested
    // it.
    for (const KBLogRecord& record : log.records()) kept += record.text.find("class 'ring'") != std::string::npos;
  }
  EXPECT_GT(kept, 0);  // Some of the seeds draw the one image of "ring".
}

TEST_F(ImageClassifier, RefusesWhatItCannotTrainOnAndSaysWhy) {
  const LabeledFiles images = drawn("train", 2).labeledImages();
  const VxImageClassifier classifier(images, {tinyNetwork()});
  // An image classifier's own model file serves below as a valid model that cannot extract
  // features from images.
  classifier.write(folder / "other.vxmodel");
  // The second case takes the first entry of the images, which is "box", and so trains on one
  // label. The others keep sound images and spoil one parameter each.
  const struct {
    LabeledFiles images;
    ModelParameters parameters;
    const char* reason;
  } cases[] = {
      {{}, {}, "The training data holds no images, but a classifier needs images of at least 2 labels."},
      {{*images.begin()},
       {},
       "The training data holds images of only one label, 'box', but a classifier needs images of at least 2 labels."},
      {images, {.maxIterations = 0}, "max_iterations"},
      {images, {Extractor::nimbrel(0)}, "Revision 0 is not supported. Please try revision 1."},
      {images, {Extractor::nimbrel(2)}, "Revision 2 is not supported. Please try revision 1."},
      {images, {tinyNetwork("")}, "Feature layer output name cannot be an empty string"},
      {images, {tinyNetwork("shapes")}, "no tensor named 'shapes'"},
      {images, {Extractor::custom({folder / "absent.onnx"})}, "absent.onnx"},
      {images, {Extractor::custom({folder / "other.vxmodel"})}, "is no network on images"},
  };
  for (const auto& [files, parameters, reason] : cases)
    EXPECT_THAT(messageOf<QuenfoldError>([&] { return VxImageClassifier(files, parameters); }), HasSubstr(reason));

  // A folder of one label is named, with the label.
  std::filesystem::create_directories(folder / "one/box");
  std::filesystem::copy_file(images.at("box")[0].path(), folder / "one/box/a.png");
  // The whole message is compared here, since the folder's name must lead it; for images given as
  // a map, the cases above expect "The training data" in that place.
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return VxImageClassifier(DataSource::labeledDirectories(folder / "one")); }),
            "The folder '" + folder / "one" +
                "' holds images of only one label, 'box', but a classifier needs images of at least 2 labels.");
}

TEST_F(ImageClassifier, LeavesOutWhatIsNoUsableImageWithItsReasonAndThrowsOnlyForOneThatIsAskedAbout) {
  const DataSource source = drawn("train", 3);
  // Read before the unusable files are added, so it holds just the six sound images.
  const LabeledFiles whole = source.labeledImages();
  const std::string png = kembrik::readFile(whole.at("box")[0].path());
  using namespace std::string_literals;
  // Sizes that the file's bytes could hold, of one bit a pixel, but more than are read of an image.
  const std::string huge = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x40\x01\0\0\x40\0\x01\0\0\0\0\x6e\x71\x46\x17"s +
                           "\0\0\x9c\x40IDAT"s + std::string(40000, '\0');
  // A folder whose name ends like an image's must not be taken for one.
  std::filesystem::create_directory(folder / "train/box/folder.png");
  // Opening a pipe to read waits until someone writes to it, so it has to be recognised before it
  // is opened that way, or the test would hang.
  const Fifo pipe(folder / "train/box/pipe.png");
  // The cases stand in the order of their names, because the notices are joined in this order and
  // compared as one string with those from reading the folder. Empty contents mark what has
  // already been made under that name.
  const struct {
    std::string name;
    std::string contents;
    std::string reason;
  } cases[] = {
      {"cut.png", png.substr(0, png.size() / 2), "cannot be decoded: it ends too early."},
      {"damaged.png", withDamagedPixels(png),
       "cannot be decoded: its compressed pixels are damaged (IDAT: invalid block type)."},
      {"folder.png", "", "cannot be read: it is not a regular file."},
      {"huge.png", huge,
       "cannot be decoded: it claims to be 16385 by 16384 pixels, more than the 268435456 (16384 by 16384) that are "
       "read of an image."},
      {"locked.png", png, "cannot be read: Permission denied."},  // where the tests run as another than root
      {"pipe.png", "", "cannot be read: it is not a regular file."},
  };
  std::string notices;
  std::vector<URL> unusable;
  for (const auto& [name, contents, reason] : cases) {
    const bool locked = name == "locked.png";
    if (locked && geteuid() == 0) continue;  // who reads it all the same
    const std::string path = folder / ("train/box/" + name);
    if (!contents.empty()) folder.write("train/box/" + name, contents);
    // Permissions are taken away after the contents are written, as the file could not be written
    // afterwards.
    if (locked) std::filesystem::permissions(path, std::filesystem::perms::none);
    unusable.emplace_back(path);
    notices += "The image '" + path + "' " + reason;
  }
  const auto noticesIn = [&](const std::string& output) {
    std::string found;
    // Cuts each notice off before " It is skipped." or at the end of its line, whichever comes
    // first, so that notices with and without that ending compare equal. The search resumes at the
    // line's end; if there is none, find() starts at npos and ends the loop.
    for (std::size_t at = 0; (at = output.find("The image '", at)) != std::string::npos; at = output.find('\n', at))
      found += output.substr(at, std::min(output.find(" It is skipped.", at), output.find('\n', at)) - at);
    return found;
  };

  // The optional lets the classifier be built inside the lambda whose output is captured and still
  // be used after it.
  std::optional<VxImageClassifier> classifier;
  EXPECT_EQ(noticesIn(outputOf([&] { classifier.emplace(source, ModelParameters{tinyNetwork()}); })), notices);
  EXPECT_EQ(exampleCountOf(classifier->trainingMetrics()), 6);
  LabeledFiles given = whole;
  // Appended after the sound images in the order of the cases, which keeps the expected notices
  // the same for a map of files.
  given["box"].insert(given["box"].end(), unusable.begin(), unusable.end());
  EXPECT_EQ(noticesIn(outputOf([&] { return VxImageClassifier(given, {tinyNetwork()}); })), notices);
  // The unusable files now stand among the validation images alone, and the six sound ones must
  // still be counted.
  std::optional<VxImageClassifier> validated;
  EXPECT_EQ(
      noticesIn(outputOf([&] { validated.emplace(whole, ModelParameters{tinyNetwork(), Validation::from(given)}); })),
      notices);
  EXPECT_EQ(exampleCountOf(validated->validationMetrics()), 6);
  VxClassifierMetrics metrics;
  // Evaluation skips the same files, neither throwing nor setting an error in the metrics.
  EXPECT_EQ(noticesIn(outputOf([&] { metrics = classifier->evaluation(source); })), notices);
  EXPECT_EQ(exampleCountOf(metrics), 6);
  EXPECT_FALSE(metrics.error());

  // A prediction has no image to leave out, so it throws an error that names the file. In a list,
  // one unusable file makes the whole call throw although the first is sound.
  for (const URL& file : unusable) {
    const std::string name = file.lastPathComponent();
    EXPECT_THAT(messageOf<KBError>([&] { return classifier->prediction(file); }),
                HasSubstr(folder / "train/box/" + name));
    EXPECT_THAT(messageOf<KBError>([&] { return classifier->predictions({whole.at("box")[0], file}); }),
                HasSubstr(name));
  }
}

TEST_F(ImageClassifier, SaysOnceThatAnImageWhoseReadingFailsIsSkippedForThat) {
  const DataSource source = drawn("train", 1);
  const URL image = source.labeledImages().at("box").front();
  // The failing reads would affect the rest of the process, so they are set up in a child. It
  // returns 0 if the one notice is exact and no image is left, 1 otherwise, and 2 if reads cannot
  // be made to fail, which skips the test.
  const std::optional<int> status = statusOfChild([&] {
    if (!failReadsLongerThan(8)) return 2;  // the image's signature is read, and its contents fail
    std::vector<URL> usable;
    const std::string output = outputOf([&] { return usable = _ImageUtilities::validateImageURLs({image}); });
    if (usable.empty() &&
        output == "The image '" + image.path() + "' cannot be read: Input/output error. It is skipped.\n")
      return 0;
    std::cerr << output;
    return 1;
  });
  if (status == 2) GTEST_SKIP() << "The system does not let a process filter its own calls.";
  EXPECT_EQ(status, 0);
}

TEST_F(ImageClassifier, EvaluatesOnTheReadableImagesAndReportsUnknownLabels) {
  LabeledFiles images = drawn("train", 2).labeledImages();
  const VxImageClassifier classifier(images, {tinyNetwork()});
  EXPECT_EQ(outputOf([&] { return classifier.evaluation(images); }), "");
  // A classifier made from a bare model has no record of its training labels, so it reports each
  // label of the images as unknown.
  EXPECT_EQ(outputOf([&] { return VxImageClassifier(classifier._model()).evaluation(images); }),
            "The model was not trained on images with the labels [\"box\", \"disc\"].\n");

  // The star label gets one readable image and one that is only text. The text is skipped, which
  // leaves five images: two boxes and two discs answered rightly and the star, which cannot be, so
  // the error is 1 / 5 = 0.2.
  images["star"] = {images["box"][0], folder.write("text.png", "text")};
  EXPECT_EQ(outputOf([&] { EXPECT_DOUBLE_EQ(classifier.evaluation(images).classificationError(), 0.2); }),
            "The image '" + folder / "text.png" +
                "' cannot be decoded: it is neither a JPEG nor a PNG file.\nSkipped malformatted image file " +
                folder / "text.png" + ".\nThe model was not trained on images with the label [\"star\"].\n");
  // Evaluating an unreadable source does not throw; the error is carried in the metrics it
  // returns.
  EXPECT_EQ(classifier.evaluation(DataSource::labeledDirectories(folder / "absent")).error().value().description(),
            "Could not extract images from the given data source.");
}

TEST_F(ImageClassifier, GivesLaterAugmentationsFewerCopies) {
  // Each case pairs the chosen options with the copies expected of each, in order. The order does
  // not follow the way they are given: flip, noise, exposure comes out as exposure, noise, flip.
  // The count depends on the position: exposure gets 4 copies as the third option, once crop is
  // taken away, but 1 as the fourth. The value 64 names no option and yields nothing.
  const std::pair<Augmentations, std::vector<std::pair<int, std::string>>> cases[] = {
      {Augmentations(64), {}},
      {{Augmentations::flip, Augmentations::noise, Augmentations::exposure},
       {{4, "exposure"}, {4, "noise"}, {3, "flip"}}},
      {Augmentations(63), {{4, "crop"}, {4, "rotation"}, {4, "blur"}, {1, "exposure"}, {1, "noise"}, {1, "flip"}}},
      {Augmentations(63) - Augmentations::crop,
       {{4, "rotation"}, {4, "blur"}, {4, "exposure"}, {1, "noise"}, {1, "flip"}}},
  };
  for (const auto& [chosen, counts] : cases) {
    std::string expected;
    for (const auto& [count, name] : counts)
      expected += std::to_string(count) + " augmented images by '" + name + "' to be generated.\n";
    // The whole output is compared, so an additional line would fail the test as well.
    EXPECT_EQ(outputOf([&] { return validateAndConvertParameters({.augmentationOptions = chosen}); }), expected);
  }
}

TEST_F(ImageClassifier, ReadsOnlySoundImagesAndRefusesALabelWithoutAny) {
  const DataSource source = drawn("train", 4);
  // A text under an image's name is left out without an error, since its label still has sound
  // images.
  folder.write("train/box/text.jpg", "text");
  EXPECT_THAT(source.labeledImages(), ElementsAre(Pair("box", SizeIs(4)), Pair("disc", SizeIs(4))));
  // With the weights 3 and 1, the 4 images of each label are divided into 3 and 1. The same seed,
  // 7, has to give the same parts again.
  const std::vector<LabeledFiles> parts = source.stratifiedSplit({3, 1}, 7);
  EXPECT_THAT(parts, ElementsAre(Each(Pair(_, SizeIs(3))), Each(Pair(_, SizeIs(1)))));
  EXPECT_EQ(source.stratifiedSplit({3, 1}, 7), parts);

  // This label has no sound image at all, so reading throws. The two invalid files are this one
  // and box/text.jpg from above, whose notice is printed earlier; hence only the end of the output
  // is compared.
  folder.write("train/star/text.png", "text");
  EXPECT_THAT(outputOf([&] {
                EXPECT_EQ(messageOf<QuenfoldError>([&] { return source.labeledImages(); }),
                          "No training data found. 2 invalid files found.");
              }),
              EndsWith("star/text.png' cannot be decoded: it is neither a JPEG nor a PNG file.\nSkipped malformatted "
                       "image file " +
                       folder / "train/star/text.png" + ".\nNo training data found for label 'star'.\n"));

  // The label is the part of the name before the first dot. Only "cat" is found, so the images in
  // the subfolders of "train" are not taken in.
  drawShapes(folder / "cat.1.png", 2, 2, {});
  EXPECT_THAT(DataSource::labeledFiles(folder.path()).labeledImages(), ElementsAre(Key("cat")));
}

TEST_F(ImageClassifier, ListsAllOfAFoldersSubfoldersOrElseItsImages) {
  const std::string note = folder.write("below/note.txt", "");
  folder.write("beside.png", "");
  // Where there are subfolders, their files are listed whatever their ending, and beside.png,
  // which lies next to them, is not.
  EXPECT_THAT(_ImageUtilities::getImageURLs(folder.path()), ElementsAre(URL(note)));
  // "below" has no subfolders, so its own files are looked at, and a text file does not count as
  // an image there.
  EXPECT_EQ(messageOf<QuenfoldError>([&] { return _ImageUtilities::getImageURLs(folder / "below"); }),
            "No readable image files in " + folder / "below");
  // The file is empty and listed all the same, so its ending decides and not its contents.
  const std::string image = folder.write("below/a.jpg", "");
  EXPECT_THAT(_ImageUtilities::getImageURLs(folder / "below"), ElementsAre(URL(image)));
}

}  // namespace
}  // namespace quenfold::test
