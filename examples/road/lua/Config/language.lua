-- The start-up texts: the shell reads them from the configuration bundle before the scripts
-- run (update prompts, the loading tip), one entry a line: the key names the text by its
-- number and name, and the first entry must come before any other quoted text.
return {
  ["LanguageId/1/NeedUpdate"] = "A new version of the road is needed",
  ["LanguageId/11/LoadAssetToMembery"] = "Loading the road",
}
