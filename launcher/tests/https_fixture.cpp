/*
 * Runs a local TLS server for tests with a key and a self-signed certificate made anew for each
 * server. Construction writes both as PEM files to a temporary folder, loads the server from them
 * and hooks in a request counter. start() then binds a free port and serves on a thread of its
 * own, so url() is useful only after it. Destruction stops the server, joins the thread and
 * removes the folder, in that order.
 */
#include "https_fixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace startup_test {

namespace {

void write_pem(const std::filesystem::path& file, const std::function<int(FILE*)>& write) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (out == nullptr || write(out) != 1) throw std::runtime_error("cannot write " + file.string());
  std::fclose(out);
}

// A P-256 key and a certificate for 127.0.0.1 valid for a day.
void make_certificate(const std::string& cert_file, const std::string& key_file) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
  X509* cert = X509_new();
  if (key == nullptr || cert == nullptr) throw std::runtime_error("cannot make a test certificate");
  // Versions count from zero, so 2 means X.509 v3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starting a minute in the past keeps the certificate from counting as not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  // Issuer and subject are the same, so a client can verify the server with this very certificate
  // as its CA file.
  X509_set_issuer_name(cert, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  // Clients check an IP address against this extension, where it needs the "IP:" form.
  X509_EXTENSION* alt =
      X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  // The certificate takes a copy, so the extension is freed here.
  X509_add_ext(cert, alt, -1);
  X509_EXTENSION_free(alt);
  // The signature covers the fields set above, so it has to come last.
  X509_sign(cert, key, EVP_sha256());
  write_pem(cert_file, [&](FILE* out) { return PEM_write_X509(out, cert); });
  write_pem(key_file, [&](FILE* out) {
    return PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  });
  X509_free(cert);
  EVP_PKEY_free(key);
}

}  // namespace

HttpsServer::HttpsServer() {
  std::random_device random;
  folder_ = std::filesystem::temp_directory_path() / ("tarnwick-https-" + std::to_string(random()));
  std::filesystem::create_directories(folder_);
  cert_file_ = (folder_ / "cert.pem").string();
  key_file_ = (folder_ / "key.pem").string();
  make_certificate(cert_file_, key_file_);
  server_ = std::make_unique<httplib::SSLServer>(cert_file_.c_str(), key_file_.c_str());
  // Runs before routing, so requests for unknown paths count too; Unhandled passes them on to the
  // routes.
  server_->set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
    ++requests_;
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

void HttpsServer::start() {
  // Binding first makes the port known before the thread starts to serve.
  port_ = server_->bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsServer::~HttpsServer() {
  server_->stop();
  // The thread is joinable only if start() ran, and its listening call returns once the server is
  // stopped.
  if (thread_.joinable()) thread_.join();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string HttpsServer::url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace startup_test
