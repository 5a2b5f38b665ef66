/*
 * Fixes the texts by which callers address the core, together with column names, printed headings
 * and four numbers. A typical call makes a QNFModel from a kind, fills a QNFParameters under the
 * argument keys, and hands both that set and a method name to callFunction, whose QNFVariant holds
 * the answer. The texts are matched at run time, so the compiler cannot notice a key taken from
 * the wrong group. The text constants are pointers to literals: nothing owns or frees them, and ==
 * between two of them compares addresses, so turn one side into a std::string or std::string_view
 * first.
 */
#pragma once

#include <cstdint>
#include <string>

/// @file
/// The words in which the library and the core talk to each other. They are exported so that an application can make
/// core calls of its own, and their values never change.
namespace quenfold {

/// The folder for the library's temporary files, ending in "/": `KBTemporaryDirectory`, as it was on first use.
[[nodiscard]] const std::string& tmpPath();

/// @name Model kinds
/// @{

/// The names under which the core makes a model, and the names of the two models that it has no part in.
inline constexpr const char* rfrKey = "random_forest_regression";
inline constexpr const char* rfcKey = "random_forest_classifier";
inline constexpr const char* dtrKey = "decision_tree_regression";
inline constexpr const char* dtcKey = "decision_tree_classifier";
inline constexpr const char* btrKey = "boosted_trees_regression";
inline constexpr const char* btcKey = "boosted_trees_classifier";
// Here and in the next two names the task comes first, while the tree kinds put it last, as in
// "decision_tree_regression". A kind's name therefore cannot be put together from a family and a
// task by one pattern; take the constant.
inline constexpr const char* lrKey = "regression_linear_regression";
inline constexpr const char* lrcKey = "classifier_logistic_regression";
inline constexpr const char* svcKey = "classifier_svm";
inline constexpr const char* rsIsKey = "item_similarity";
inline constexpr const char* icKey = "image_classifier";
inline constexpr const char* tcKey = "nlp_classifier_model";
// The text has no "classifier" in it, unlike "nlp_classifier_model" above. Code that sorts kinds
// by searching their names for that word would treat the two text kinds differently.
inline constexpr const char* wtKey = "nlp_sequence_model";
inline constexpr const char* odKey = "object_recognizer";
inline constexpr const char* acKey = "activity_classifier";
inline constexpr const char* scKey = "sound_classifier";
// This name and the next are labels and not kinds to construct: passing either to the QNFModel
// constructor would ask the core for a model that it does not make. QNFEmbedding and QNFGazetteer
// write these models through the platform, without a core handle.
inline constexpr const char* wordEmbeddingNameDescription = "WordEmbedding";
inline constexpr const char* gazetteerNameDescription = "Gazetteer";
/// @}

/// @name Methods of a core model
/// @{

/// For `QNFModel::callFunction`.
inline constexpr const char* trainMethodName = "train";
inline constexpr const char* initializeOptionsMethodName = "init_options";
inline constexpr const char* exportMethodName = "export_to_inferra";
inline constexpr const char* addMetaDataMethodName = "add_metadata";
inline constexpr const char* saveMethodName = "save";
inline constexpr const char* listFieldsMethodName = "list_fields";
inline constexpr const char* getValueMethodName = "get_value";
inline constexpr const char* getVersionMethodName = "get_version";
inline constexpr const char* predictMethodName = "predict";
inline constexpr const char* predictPerWindowMethodName = "predict_per_window";
inline constexpr const char* evaluateMethodName = "evaluate";
inline constexpr const char* recommendMethodName = "recommend";
inline constexpr const char* getSimilarItemsMethodName = "get_similar_items";
inline constexpr const char* predictWithText = "predict_with_text";
inline constexpr const char* predictLabelsForString = "predict_labels_for_string";
/// @}

/// @name Toolkit functions
/// @{

/// For `QNFCallFunction`.
inline constexpr const char* evaluateClassifierMethodName = "evaluation.compute_classifier_metrics";
inline constexpr const char* evaluateRegressorMethodName = "evaluation.compute_regressor_metrics";
inline constexpr const char* evaluateObjectDetectorMethodName = "evaluation.compute_object_detection_metrics";
// Stands without the "evaluation." prefix that the three metric functions above carry. Code that
// adds the prefix to every evaluation function would ask for a name that differs from this one.
inline constexpr const char* recommendPrecisionAndRecallMethodName = "precision_recall_by_user";
inline constexpr const char* automaticClassifierKey = "_supervised_learning.create_automatic_classifier_model";
// The text says "regression" although the constant says Regressor, so it cannot be had by swapping
// a word in the classifier's name. The leading underscore is part of both names.
inline constexpr const char* automaticRegressorKey = "_supervised_learning.create_automatic_regression_model";
inline constexpr const char* loadImagesMethodName = "optrel.load_image_from_url";
// Both the plural "images" and the ending "_array" set this apart from the function for one image.
// Appending "_array" to the other name gives "optrel.load_image_from_url_array", which is a
// different text.
inline constexpr const char* loadImagesArrayMethodName = "optrel.load_images_from_url_array";
/// @}

/// @name Arguments of core calls
/// @{

/// Keys of a call's parameter set, and the fixed values that some of them take.
inline constexpr const char* parameterTableKey = "data";
// Shares its text with defaultTargetColumnName but plays another part: this is the key of an
// argument, under which a call learns about the target, while the other names a column of a table.
inline constexpr const char* parameterTargetKey = "target";
inline constexpr const char* validationDataKey = "validation_data";
inline constexpr const char* autoKey = "auto";
// Four keys for options stand close together: "options", "opts", "_opts" and "optional_args". They
// are separate entries to QNFParameters, so a set filled under "options" answers false to
// contains("opts"). Which one applies depends on the function that is called, and adding under
// another raises no error at that point.
inline constexpr const char* parameterOptionalArguments2Key = "options";
inline constexpr const char* recommenderParameterTrainOptionsKey = "opts";
inline constexpr const char* parameterOptionalArguments0Key = "_opts";
inline constexpr const char* parameterOptionalArguments1Key = "optional_args";
inline constexpr const char* parameterFilenameKey = "filename";
inline constexpr const char* parameterSavePathNameKey = "path";
inline constexpr const char* parameterMetaDataNameKey = "context_metadata";
inline constexpr const char* parameterFieldNameKey = "field";
inline constexpr const char* parameterOutputTypeKey = "output_type";
// A value for an argument and not a key, like the next one. QNFParameters::add has no overload for
// plain text, so it has to travel as a QNFFeatureValue. The same text "class" also names a column
// in the metric tables below.
inline constexpr const char* parameterOutputTypeClassValue = "class";
inline constexpr const char* parameterOutputTypeProbabilityVectorValue = "probability_vector";
inline constexpr const char* metricKey = "metric";
inline constexpr const char* reportKey = "report";
inline constexpr const char* parameterPredictionKey = "prediction";
// Plural, and so a different key from the "class" of parameterOutputTypeClassValue and the metric
// tables. A lookup under one does not find an entry stored under the other.
inline constexpr const char* classKeyName = "classes";
inline constexpr const char* parameterTextKey = "text";
inline constexpr const char* parameterResultKey = "result";
inline constexpr const char* parameterURLNameKey = "url";
inline constexpr const char* parameterURLsNameKey = "urls";
inline constexpr const char* parameterWidthNameKey = "dest_width_in_pixels";
inline constexpr const char* parameterHeightNameKey = "dest_height_in_pixels";
inline constexpr const char* downloadPathKey = "download_path";
/// @}

/// @name Arguments of the recommender
/// @{

/// Keys for training, recommending, finding similar items and evaluating.
inline constexpr const char* recommenderParameterTrainDatasetKey = "dataset";
inline constexpr const char* recommenderParameterTrainUserDataKey = "user_data";
inline constexpr const char* recommenderParameterTrainItemDataKey = "item_data";
inline constexpr const char* recommenderParameterRecommendQueryKey = "query";
inline constexpr const char* recommenderParameterRecommendTopKKey = "top_k";
inline constexpr const char* recommenderParameterRecommendRestrictionsKey = "restrictions";
inline constexpr const char* recommenderParameterRecommendExcludingKey = "exclude";
// A separate entry from "exclude" just above, whose text it merely begins with. Setting one leaves
// the other absent from the set.
inline constexpr const char* recommenderParameterRecommendExcludingObservedKey = "exclude_training_interactions";
inline constexpr const char* getSimilarItemsParameterNameItems = "items";
// Not interchangeable with the "top_k" used for recommending. A limit stored under "top_k" stays
// absent under "k", so code shared by both calls has to choose the key by the call.
inline constexpr const char* getSimilarItemsParameterNameK = "k";
inline constexpr const char* getSimilarItemsParameterNameVerbose = "verbose";
inline constexpr const char* getSimilarItemsParameterNameGetAllItems = "get_all_items";
inline constexpr const char* recommendPrecisionAndRecallValidationDataName = "indexed_validation_data";
inline constexpr const char* recommendPrecisionAndRecallRecommendOutputName = "recommend_output";
inline constexpr const char* recommendPrecisionAndRecallCutoffName = "cutoffs";
/// @}

/// @name Training arguments of single kinds
/// @{

/// Keys that stand beside the table in a call of "train".
inline constexpr const char* parameterTextColumnNameKey = "text_column";
inline constexpr const char* parameterTokenColumnNameKey = "token_column";
inline constexpr const char* parameterLabelColumnNameKey = "label_column";
/// The same columns of a validation table, where it names them otherwise.
inline constexpr const char* parameterValidationTextColumnNameKey = "validation_text_column";
// This key and its two neighbours are the training keys behind "validation_": "token_column"
// becomes "validation_token_column". Keep the pairs in step when one of them is changed.
inline constexpr const char* parameterValidationTokenColumnNameKey = "validation_token_column";
inline constexpr const char* parameterValidationLabelColumnNameKey = "validation_label_column";
inline constexpr const char* parameterImageColumnNameKey = "image_column_name";
// The text has the plural "annotations", although the constant has the singular, and it ends in
// "_column_name" where the text and sound keys end in "_column". Neither spelling can be derived
// from the other.
inline constexpr const char* parameterAnnotationColumnNameKey = "annotations_column_name";
inline constexpr const char* parameterImageInputColumnNameKey = "image";
inline constexpr const char* parameterLabelInputColumnNameKey = "label";
inline constexpr const char* soundClassifierFeatureColumnKey = "audio_feature";
inline constexpr const char* recommenderParameterTrainExtraDataKey = "extra_data";
/// @}

/// @name Initial options
/// @{

/// Keys of the dictionary that "init_options" takes.
inline constexpr const char* parameterModelNameKey = "model";
inline constexpr const char* augmentationOptionsKey = "augmentation_options";
inline constexpr const char* customModelPathKey = "vxmodel_path";
inline constexpr const char* customModelFeatureLayerOutputNameKey = "vxmodel_feature_layer_output_name";
inline constexpr const char* customModelSavePathKey = "vxmodel_save_path";
/// @}

/// @name Training options
/// @{

/// Keys of the dictionary of options that "train" takes.
inline constexpr const char* featureColumnsKey = "features";
// Has the same text as featureColumnsKey, so both constants lead to one entry of a dictionary.
// Writing through both in the same dictionary leaves room for only one value.
inline constexpr const char* parameterFeaturesKey = "features";
inline constexpr const char* convergenceThresholdKey = "convergence_threshold";
// A key of its own beside "l1_penalty" and "l2_penalty". The three are distinct entries, so a
// value under this one does not fill in either of the others.
inline constexpr const char* penaltyKey = "penalty";
inline constexpr const char* l1PenaltyKey = "l1_penalty";
inline constexpr const char* l2PenaltyKey = "l2_penalty";
inline constexpr const char* maxDepthKey = "max_depth";
inline constexpr const char* maxIterationsKey = "max_iterations";
inline constexpr const char* batchSizeKey = "batch_size";
inline constexpr const char* minChildWeightKey = "min_child_weight";
inline constexpr const char* minLossReductionKey = "min_loss_reduction";
inline constexpr const char* randomSeedKey = "random_seed";
inline constexpr const char* rowSubsampleKey = "row_subsample";
inline constexpr const char* columnSubsampleKey = "column_subsample";
inline constexpr const char* stepSizeKey = "step_size";
inline constexpr const char* earlyStoppingRoundsKey = "early_stopping_rounds";
inline constexpr const char* featureRescalingKey = "feature_rescaling";
inline constexpr const char* parameterAlgorithmKey = "algorithm";
inline constexpr const char* parameterEmbeddingKey = "embedding";
// Written in camel case among keys that use underscores. Keys are compared as text, so a version
// tidied to match its neighbours would name another entry.
inline constexpr const char* parameterCustomEmbeddingURLKey = "customEmbeddingURL";
inline constexpr const char* parameterAlgorithmRevisionKey = "algorithm_revision";
inline constexpr const char* parameterLanguageKey = "language";
inline constexpr const char* parameterPredictionWindowSizeNameKey = "prediction_window";
inline constexpr const char* recommenderParameterTrainOptionsUserIDKey = "user_id";
inline constexpr const char* recommenderParameterTrainOptionsItemIDKey = "item_id";
inline constexpr const char* recommenderParameterTrainOptionsSimilarityTypeKey = "similarity_type";
inline constexpr const char* recommenderParameterTrainOptionsThresholdKey = "threshold";
// The constant is much shorter than the text it stands for. When searching logs or stored options,
// look for "max_item_neighborhood_size" and not for a form of the constant's name.
inline constexpr const char* recommenderParameterTrainOptionsMaxItemsKey = "max_item_neighborhood_size";
inline constexpr const char* recommenderParameterTrainOptionsDataPassesKey = "max_data_passes";
inline constexpr const char* recommenderParameterTrainExtraDataOptionsNearestItemsKey = "nearest_items";
/// @}

/// @name Values of options
/// @{

/// The algorithms, embeddings and feature extractors by name.
inline constexpr const char* parameterAlgorithmMaxEntKey = "maxent";
inline constexpr const char* parameterAlgorithmCRFKey = "crf";
inline constexpr const char* parameterAlgorithmTransferKey = "transfer";
inline constexpr const char* parameterAlgorithmRNNKey = "rnn";
inline constexpr const char* parameterStaticEmbeddingKey = "static";
inline constexpr const char* parameterDynamicEmbeddingKey = "dynamic";
// Has the same text as customModelName below. The word alone does not tell whether an embedding or
// a feature extractor is meant, so look at the key that it is stored under before acting on it.
inline constexpr const char* parameterCustomEmbeddingKey = "custom";
inline constexpr const char* nimbrelModelName = "nimbrel";
inline constexpr const char* customModelName = "custom";
inline constexpr const char* resNetModelName = "resnet-50";
// The hyphen, the dot and the version are part of these names. They are compared as whole texts,
// so "squeezenet" without "_v1.1" is another name.
inline constexpr const char* squeezeNetModelName = "squeezenet_v1.1";
/// @}

/// @name Image augmentation
/// @{

/// The key of each augmentation, and the keys of the settings under it.
inline constexpr const char* augmentationOptionsFlipKey = "OTImageBufferAugmentationFlip";
inline constexpr const char* augmentationOptionsBlurKey = "OTImageBufferAugmentationBlur";
inline constexpr const char* augmentationOptionsExposureKey = "OTImageBufferAugmentationExposure";
inline constexpr const char* augmentationOptionsNoiseKey = "OTImageBufferAugmentationNoise";
inline constexpr const char* augmentationOptionsRotationKey = "OTImageBufferAugmentationRotation";
inline constexpr const char* augmentationOptionsCropKey = "OTImageBufferAugmentationRandomCrop";
// From here on, settings have "Option" after the shared "OTImageBufferAugmentation" beginning,
// while augmentations do not; the Ostra pipeline key in between is of the latter form. Settings
// sit one level deeper, under the key of an augmentation.
inline constexpr const char* augmentationOptionsParameterNumberOfBuffersKey =
    "OTImageBufferAugmentationOptionNumberOfBuffers";
inline constexpr const char* augmentationOptionsParameterRandomSeedKey = "OTImageBufferAugmentationOptionRandomSeed";
inline constexpr const char* augmentationOptionsOstraPipelineKey = "OTImageBufferAugmentationOstraPipeline";
inline constexpr const char* augmentationOptionsParameterMaxRangeKey = "OTImageBufferAugmentationOptionMaxRange";
inline constexpr const char* augmentationOptionsParameterMinRangeKey = "OTImageBufferAugmentationOptionMinRange";
/// @}

/// @name Fields and metrics
/// @{

/// The fields of a trained core model, and the entries of an evaluation's report.
inline constexpr const char* trainingPrefixKey = "training_";
// Put before a bare metric name, this gives the model's field: "validation_" and "accuracy" make
// "validation_accuracy", the text of validationAccuracyKey. Two of these constants cannot be added
// directly, since both are pointers; make one a std::string first.
inline constexpr const char* validationPrefixKey = "validation_";
inline constexpr const char* trainingAccuracyKey = "training_accuracy";
inline constexpr const char* validationAccuracyKey = "validation_accuracy";
inline constexpr const char* trainingConfusionKey = "training_confusion_matrix";
inline constexpr const char* validationConfusionKey = "validation_confusion_matrix";
inline constexpr const char* trainingNumberOfExamplesKey = "training_number_of_examples";
inline constexpr const char* validationNumberOfExamplesKey = "validation_number_of_examples";
inline constexpr const char* trainingReportClassKey = "training_report_by_class";
inline constexpr const char* validationReportClassKey = "validation_report_by_class";
inline constexpr const char* trainingMaxErrorKey = "training_max_error";
inline constexpr const char* validationMaxErrorKey = "validation_max_error";
inline constexpr const char* trainingRMSEKey = "training_rmse";
inline constexpr const char* validationRMSEKey = "validation_rmse";
inline constexpr const char* trainingLogLossKey = "training_log_loss";
inline constexpr const char* validationLogLossKey = "validation_log_loss";
inline constexpr const char* accuracyKey = "accuracy";
inline constexpr const char* confusionKey = "confusion_matrix";
inline constexpr const char* reportByClassKey = "report_by_class";
inline constexpr const char* numberOfExamplesKey = "number_of_examples";
// This metric and the ROC curve and F1 score after it have no training or validation constants
// above, unlike accuracy, log loss, RMSE and the maximum error.
inline constexpr const char* aucKey = "auc";
inline constexpr const char* rocCurveKey = "roc_curve";
inline constexpr const char* f1ScoreKey = "f1_score";
inline constexpr const char* logLossKey = "log_loss";
inline constexpr const char* maxErrorKey = "max_error";
inline constexpr const char* rmseKey = "rmse";
inline constexpr const char* averagePrecisionKey = "average_precision";
inline constexpr const char* averagePrecision50Key = "average_precision_50";
inline constexpr const char* meanAveragePrecisionKey = "mean_average_precision";
inline constexpr const char* meanAveragePrecision50Key = "mean_average_precision_50";
// The last four names repeat the texts of the four average-precision keys just above. An entry
// written through one set is found through the other, so a changed text must be changed in both.
inline constexpr const char* objectDetectorMetricAveragePrecisionName = "average_precision";
inline constexpr const char* objectDetectorMetricAveragePrecision50Name = "average_precision_50";
inline constexpr const char* objectDetectorMetricMeanAveragePrecisionName = "mean_average_precision";
inline constexpr const char* objectDetectorMetricMeanAveragePrecision50Name = "mean_average_precision_50";
/// @}

/// @name Metric tables
/// @{

/// The columns of the confusion and precision-recall tables, and the headings that they are printed under.
inline constexpr const char* cmTruthColumnKey = "class";
inline constexpr const char* cmPredictedColumnKey = "predicted_class";
inline constexpr const char* cmCountColumnKey = "count";
// The doubled backslash is a C++ escape. The printed cell reads True\Pred and is nine characters
// wide, which matters when columns are aligned.
inline constexpr const char* cmPrintFirstCellNameKey = "True\\Pred";
inline constexpr const char* prTruthColumnKey = "class";
// For looking up the column; the printed heading is prPrintPrecisionColumnKey. Asking a table for
// "Precision(%)" would look for a column of that name, since the two texts differ in more than
// case.
inline constexpr const char* prPrecisionColumnKey = "precision";
inline constexpr const char* prRecallColumnKey = "recall";
inline constexpr const char* prPredictedKey = "Predicted";
inline constexpr const char* prLabelNameKey = "True Label";
// Differs from cmCountColumnKey only in its capital letter. This is the heading, the lower-case
// form is the column, and swapping them changes a lookup and not just the looks.
inline constexpr const char* prCountKey = "Count";
inline constexpr const char* prPrintFirstCellNameKey = "Class";
// Pass this and the next heading to printf-like functions as arguments, never as the format: there
// the percent sign would start a conversion.
inline constexpr const char* prPrintPrecisionColumnKey = "Precision(%)";
inline constexpr const char* prPrintRecallColumnKey = "Recall(%)";
/// @}

/// @name Default column names
/// @{

/// For the tables that the library assembles from files, folders and texts.
inline constexpr const char* defaultLabelColumnName = "classLabel";
inline constexpr const char* defaultImageColumnName = "image";
inline constexpr const char* defaultTargetColumnName = "target";
inline constexpr const char* defaultActivitySessionIdColumnName = "session_id";
inline constexpr const char* defaultActivityLabelColumnName = "label";
inline constexpr const char* defaultActivityFileColumnName = "recordingFile";
inline constexpr const char* defaultFileNameColumnName = "imagefilename";
// Three similar names lie close together here: "image", "imagefilename" in lower case throughout,
// and this one in camel case. They name different columns, so code that reads a table must use the
// constant that the table was assembled with.
inline constexpr const char* defaultImagePathColumnName = "imagePath";
inline constexpr const char* defaultAnnotationColumnName = "annotation";
inline constexpr const char* defaultAnnotationLabelFieldName = "label";
inline constexpr const char* wtTokenHeaderKey = "text";
// Plural, unlike the "label" of activity tables and annotations. Code that handles several sorts
// of table cannot assume one common label column.
inline constexpr const char* wtLabelHeaderKey = "labels";
inline constexpr const char* parameterLocationColumnNameKey = "location_column";
inline constexpr const char* parameterLengthColumnNameKey = "length_column";
/// @}

/// @name Reading delimited text
/// @{

/// Keys of the reader's options.
inline constexpr const char* errorOnBadLines = "error_bad_lines";
// These keys are the core's spelling and not the one a caller meets: QNFTable refuses unusable
// options by the names of _ParsingOptions. JSON input takes no options, so none of these keys
// applies to it.
inline constexpr const char* csvHeader = "header";
inline constexpr const char* csvDelimiter = "delimiter";
inline constexpr const char* csvComment = "comment_char";
inline constexpr const char* csvEscape = "escape_char";
inline constexpr const char* csvDoubleQuote = "double_quote";
inline constexpr const char* csvQuote = "quote_char";
inline constexpr const char* csvSkipInitialSpaces = "skip_initial_space";
inline constexpr const char* csvMissingValues = "na_values";
inline constexpr const char* csvLineTerminator = "line_terminator";
// For this key and the next the constant and the text share little: selecting columns is
// "output_columns" and the maximum of rows is "row_limit". Search for the text when following an
// option into the core.
inline constexpr const char* csvSelectColumns = "output_columns";
inline constexpr const char* csvMaxRows = "row_limit";
inline constexpr const char* csvSkipRows = "skip_rows";
/// @}

/// @name Aggregators
/// @{

/// What the core calls each way of summing up a group.
inline constexpr const char* aggCountKey = "count";
// Compare aggregator names as whole texts. "count" also occurs inside "count_distinct" and
// "freq_count", so a search for a part of the name would mix up three aggregators.
inline constexpr const char* aggSumKey = "sum";
inline constexpr const char* aggMinKey = "min";
inline constexpr const char* aggMaxKey = "max";
inline constexpr const char* aggAvgKey = "avg";
inline constexpr const char* aggStdKey = "std";
inline constexpr const char* aggVarKey = "var";
inline constexpr const char* aggCountDistinctKey = "count_distinct";
inline constexpr const char* aggConcatKey = "concat";
inline constexpr const char* aggSelectOneKey = "select_one";
inline constexpr const char* aggFreqCountKey = "freq_count";
inline constexpr const char* aggDistinctKey = "distinct";
/// @}

/// @name Metadata
/// @{

/// Keys of the dictionary that describes a model file.
inline constexpr const char* metaDataAuthorKey = "author";
inline constexpr const char* metaDataShortDescriptionKey = "short_description";
inline constexpr const char* metaDataLicenseKey = "license";
// The text is "version_string" and not "version". A dictionary filled under the shorter word would
// lack this entry.
inline constexpr const char* metaDataVersionKey = "version_string";
inline constexpr const char* metaDataUserDefinedKey = "user_defined";
/// @}

/// @name Files and sound
/// @{

/// Extensions, identifiers, and the sample rate of sound features.
inline constexpr const char* modelExtension = ".vxmodel";
// Both extensions include the dot. That fits std::filesystem::path::extension(), which returns the
// dot too, and plain joining: "table" and ".dat" make "table.dat". Adding a further dot would give
// "table..dat".
inline constexpr const char* datExtension = ".dat";
// Begins with a slash, so join it to a folder as text. The / operator of std::filesystem would, on
// POSIX systems, take it for an absolute path and drop the folder before it.
inline constexpr const char* resourcesModelPath = "/Resources/darknet.vxmodel";
// The same text as QuenfoldErrorDomain, but held separately and as a pointer, where the other is a
// std::string_view. Changing one does not change the other.
inline constexpr const char* frameworkBundleIdentifier = "org.quenfold.Quenfold";
// A text and not a number, so it must be parsed before any arithmetic. Compared as text, "16000.0"
// would not equal it.
inline constexpr const char* requiredAudioSampleRateForVGGish = "16000";
inline constexpr const char* audioSampleRateMetadataKey = "sampleRate";
/// @}

/// @name Numbers
/// @{

/// The answer of invalid metrics, the length of one window of sound, and how much of an annotation file is searched for
/// the property that names the images.
inline constexpr double defaultUninitializedMetricValue = -1.0;
// In milliseconds, so divide by 1000 before comparing it with a length in seconds: 0.975. At the
// sample rate above, one window is 0.975 × 16000 = 15600 samples.
inline constexpr double minimumAudioFileDurationInMsecForVGGish = 975.0;
// A fraction and not a percentage: for a file of 500 rows it comes to 100. Multiplying a row count
// by it gives a double, which loses its decimals when turned back into an integer, so 7 rows give
// 1.4 and then 1.
inline constexpr double maxPortionOfAnnotationDataToSearch = 0.2;
// Counted in rows, unlike the fraction above. The two agree at 50 rows, where 0.2 × 50 = 10. For a
// shorter file the fraction gives less, such as 6 of 30 rows, and a file may itself have fewer
// than 10 rows, so a search still has to stop at its end.
inline constexpr std::int64_t minRowCountOfAnnotationDataToSearch = 10;
/// @}

}  // namespace quenfold
