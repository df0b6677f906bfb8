-- The start-up texts of content version 7 (see lua/Config/language.lua).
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
  ["LanguageId/11/LoadAssetToMembery"] = "Loading the road to the hall",
  ["LanguageId/12/UpdateFinish"] = "Up to date",
  ["LanguageId/13/Error"] = "The update failed",
  ["LanguageId/14/NotEnough"] = "Not enough storage space",
  ["LanguageId/16/ExitGame"] = "Quit",
  ["LanguageId/17/ExitGameHint"] = "Leave the road?",
  ["LanguageId/21/LoadAppBreakUpk"] = "Loading the content pack",
}
