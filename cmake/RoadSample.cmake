# Builds the road sample (examples/road) into OUT with the project's own tools, run as
#   cmake -DSRC=<examples/road> -DOUT=<build/examples/road> -DBUNDLE=<kiln-bundle>
#         -DMAP=<kiln-map> -DPACK=<kiln-pack> -P RoadSample.cmake
#
# OUT/package  the installed package: the sample's package files and its installed content
#              (content version 5) under streaming/and
# OUT/www      the update server's and web host's files: the server status, the version text,
#              the patch chain 5 -> 6 -> 7, the split packs and the on-demand bundle folder
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "road sample: '${ARGV}' failed (${code}):\n${out}${err}")
  endif()
endfunction()

# bundle(MANIFEST OUT_FILE)
function(bundle manifest out)
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  run(${BUNDLE} build ${manifest} ${out})
endfunction()

set(pkg ${OUT}/package)
set(www ${OUT}/www)
set(upd ${www}/upd/and)
file(REMOVE_RECURSE ${pkg} ${www} ${OUT}/maps ${OUT}/content)
file(MAKE_DIRECTORY ${pkg} ${upd} ${www}/post/server ${OUT}/maps)

# The package's own files.
file(COPY ${SRC}/package.json ${SRC}/scenes ${SRC}/settings ${SRC}/resources DESTINATION ${pkg})

# The maps' terrain, area and obstacle files, beside copies of their bundle manifests.
file(GLOB map_manifests ${SRC}/maps/*.manifest.json)
file(COPY ${map_manifests} DESTINATION ${OUT}/maps)
file(GLOB maps ${SRC}/maps/*.txt)
foreach(map IN LISTS maps)
  run(${MAP} build ${map} ${OUT}/maps/out)
endforeach()

# Content version 5, installed with the package.
set(stream ${pkg}/streaming/and)
bundle(${SRC}/lua/lua.manifest.json ${stream}/lua/lua.kiln3d)
bundle(${SRC}/lua/config.manifest.json ${stream}/config/config.kiln3d)
foreach(t m1001 m1001_areaid m1001_obstacle)
  bundle(${OUT}/maps/${t}.manifest.json ${stream}/terrains/${t}.kiln3d)
endforeach()
bundle(${SRC}/content/scenes/m1001.manifest.json ${stream}/scenes/m1001.kiln3d)
bundle(${SRC}/content/scenes/m1001_com.manifest.json ${stream}/scenes/m1001_com/m1001_com.kiln3d)
bundle(${SRC}/content/common/ui.manifest.json ${stream}/common/ui.kiln3d)

# The templates and assets the shell's own screens use before the scripts run (the loading
# panel, the update's dialogs and tip, the log panel, the quit panel, fonts, the shader bundle,
# the loading backgrounds): bundles/<path>.manifest.json becomes streaming/and/<path>.kiln3d.
file(GLOB_RECURSE shell_bundles RELATIVE ${SRC}/bundles ${SRC}/bundles/*.manifest.json)
list(SORT shell_bundles)
foreach(manifest IN LISTS shell_bundles)
  string(REGEX REPLACE "\\.manifest\\.json$" ".kiln3d" target ${manifest})
  bundle(${SRC}/bundles/${manifest} ${stream}/${target})
endforeach()

# Patch 5 -> 6: newer scripts, and a bundle of filler bytes that makes the pack big enough
# (about 50 KB) for a slow line to take a while, so that a download can be cut in the middle.
set(p6 ${OUT}/content/6)
bundle(${SRC}/content/6/lua.manifest.json ${p6}/lua/lua.kiln3d)
string(RANDOM LENGTH 65536 RANDOM_SEED 6 filler)
file(WRITE ${OUT}/content/filler/filler.txt "${filler}")
file(WRITE ${OUT}/content/filler/filler.manifest.json
     "{\"identity\": \"filler/filler\", \"assets\": [{\"name\": \"filler\", \"kind\": \"text\", \"file\": \"filler.txt\"}]}")
bundle(${OUT}/content/filler/filler.manifest.json ${p6}/filler/filler.kiln3d)
run(${PACK} ${p6} ${upd}/update.upk5)

# Patch 6 -> 7: newer scripts and texts, and the second map with its scene.
set(p7 ${OUT}/content/7)
bundle(${SRC}/content/7/lua.manifest.json ${p7}/lua/lua.kiln3d)
bundle(${SRC}/content/7/config.manifest.json ${p7}/config/config.kiln3d)
foreach(t m1002 m1002_areaid)
  bundle(${OUT}/maps/${t}.manifest.json ${p7}/terrains/${t}.kiln3d)
endforeach()
bundle(${SRC}/content/scenes/m1002.manifest.json ${p7}/scenes/m1002.kiln3d)
bundle(${SRC}/content/scenes/m1002_com.manifest.json ${p7}/scenes/m1002_com/m1002_com.kiln3d)
run(${PACK} ${p7} ${upd}/update.upk6)

# The split packs 1 and 2 of application version 3, fetched when the scripts ask for them.
bundle(${SRC}/content/split/1/wanderer.manifest.json ${OUT}/content/split/1/roles/wanderer.kiln3d)
run(${PACK} ${OUT}/content/split/1 ${upd}/appSpliteUpk3_1)
bundle(${SRC}/content/split/2/guard.manifest.json ${OUT}/content/split/2/roles/guard.kiln3d)
run(${PACK} ${OUT}/content/split/2 ${upd}/appSpliteUpk3_2)

# The on-demand bundle folder: bundles of the preload list that an edition running from PC
# assets fetches when its package lacks them.
bundle(${SRC}/content/common/ui.manifest.json ${upd}/aysncres/common/ui.kiln3d)

# The version text: application 3 ("1.2"), patches to 6 and 7 with their sizes, shown 1.2.7.
file(SIZE ${upd}/update.upk5 size6)
file(SIZE ${upd}/update.upk6 size7)
file(WRITE ${upd}/versionData.txt "and;3;1.2;5=0,6=${size6},7=${size7};1.2.7;30;;")

# The web host: the server status in normal service. The server list, which names the game
# server's port, is written by whoever starts the game server.
file(COPY ${SRC}/content/curTimeT DESTINATION ${www}/post/server)
