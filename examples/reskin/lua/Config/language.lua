-- The start-up texts: the shell reads them from the configuration bundle, which this edition
-- installs disguised like every other bundle.
return {
  ["LanguageId/1/NeedUpdate"] = "A new version of the re-skinned edition is needed",
  ["LanguageId/11/LoadAssetToMembery"] = "Loading the re-skinned edition",
}
