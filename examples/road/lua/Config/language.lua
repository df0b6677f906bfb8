-- The start-up texts: the shell reads them from the configuration bundle before the scripts
-- run (update prompts, the loading tip), one entry a line: the key names the text by its
-- number and name, and the first entry must come before any other quoted text.
return {
  ["LanguageId/1/NeedUpdate"] = "A new version of the road is needed",
  ["LanguageId/2/AskUpdate"] = "A new version of the road is out. Update now?",
  ["LanguageId/3/Notice"] = "Notice",
  ["LanguageId/4/SuggestDownload"] = "Downloading over a wireless network is suggested",
  ["LanguageId/5/Reconnet"] = "The network failed. Try again?",
  ["LanguageId/7/CheckUpdate"] = "Checking the version",
  ["LanguageId/8/CheckDownload"] = "Downloading ",
  ["LanguageId/9/CheckRealease"] = "Unpacking ",
  ["LanguageId/10/CheckApkRealeas"] = "Unpacking the installed files",
  ["LanguageId/11/LoadAssetToMembery"] = "Loading the road",
  ["LanguageId/12/UpdateFinish"] = "Up to date",
  ["LanguageId/13/Error"] = "The update failed",
  ["LanguageId/14/NotEnough"] = "Not enough storage space",
  ["LanguageId/16/ExitGame"] = "Quit",
  ["LanguageId/17/ExitGameHint"] = "Leave the road?",
  ["LanguageId/21/LoadAppBreakUpk"] = "Loading the content pack",
}
