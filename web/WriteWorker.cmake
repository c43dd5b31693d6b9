# Run after each link (cmake -P): writes DIR/sw.js from SOURCE, its cache named after the hashes
# of the files it caches, so a new build is a new cache and an unchanged one keeps its own.
# The app icons are left to the browser, which fetches them when the app is installed.
set(files index.html tessavil.js tessavil.wasm tessavil.data manifest.webmanifest favicon-32.png
          favicon.ico)
set(hashes "")
set(listed "'./'")
foreach(f ${files})
    if(NOT EXISTS "${DIR}/${f}")
        message(FATAL_ERROR "${DIR}/${f} is missing: the service worker would cache a broken page")
    endif()
    file(SHA256 "${DIR}/${f}" hash)
    string(APPEND hashes "${hash}")
    string(APPEND listed ", '${f}'")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 TESS_BUILD_ID)
set(TESS_CACHED_FILES "${listed}")
configure_file("${SOURCE}" "${DIR}/sw.js" @ONLY)
