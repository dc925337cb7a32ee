// The seam between the host interpreter and the client: PyInit__qcli and run(args). This is the
// only file that touches the CPython API.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/early_answer.h"
#include "cli/internal_fault.h"
#include "cli/stage_two/loader.h"

namespace {

std::atomic<std::int64_t> g_interpreter{-1};
PyObject* g_module = nullptr;
// Raised for a broken invariant inside run; derived from BaseException so that a host's
// `except Exception` does not swallow it. Deliberately not a module attribute.
PyObject* g_internal_fault = nullptr;

// What one call ends with, decided while the interpreter lock is released.
struct Status {
  int value;
};
struct Failure {
  PyObject* type;
  std::string message;
};
using CallResult = std::variant<Status, Failure>;

// A command runs in the command library, which is opened on the first one.
CallResult run_in_command_library(const std::vector<std::string>& argv) {
  auto run_command = qcli::stage_two::run_command_entry();
  if (!run_command) return Failure{PyExc_RuntimeError, std::move(run_command.error())};
  std::vector<const char*> words;
  words.reserve(argv.size());
  for (const std::string& word : argv) words.push_back(word.c_str());
  int status = 0;
  char* message = nullptr;
  int fault = 0;
  (*run_command)(int(words.size()), words.data(), &status, &message, &fault);
  if (message == nullptr && fault == 0) return Status{status};
  std::string text = message != nullptr ? message : qcli::kInternalFaultText;
  std::free(message);
  return Failure{fault != 0 ? g_internal_fault : PyExc_RuntimeError, std::move(text)};
}

CallResult run_unlocked(const std::vector<std::string>& argv) {
  try {
    if (auto answer = qcli::early_answer(argv)) {
      if (!*answer) return Failure{PyExc_RuntimeError, answer->error().message()};
      return Status{**answer};
    }
    return run_in_command_library(argv);
  } catch (...) {
    return Failure{g_internal_fault, qcli::report_fault(std::current_exception())};
  }
}

// The body of run once the argument is converted: the lock is released for the whole call, help
// texts included, as their writes may block on a full pipe.
PyObject* run_released(const std::vector<std::string>& argv) {
  PyThreadState* saved = PyEval_SaveThread();
  CallResult result = run_unlocked(argv);
  PyEval_RestoreThread(saved);
  if (auto* status = std::get_if<Status>(&result)) return PyLong_FromLong(status->value);
  auto& failure = std::get<Failure>(result);
  PyObject* text =
      PyUnicode_DecodeUTF8(failure.message.data(), Py_ssize_t(failure.message.size()), "replace");
  if (text == nullptr) return nullptr;
  PyErr_SetObject(failure.type, text);
  Py_DECREF(text);
  return nullptr;
}

// Re-raises a TypeError from the conversion of `args` with the argument's name in front.
void prefix_argument_error() {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  PyObject* error = PyErr_GetRaisedException();
  PyObject* cause = PyException_GetCause(error);
  PyErr_Format(PyExc_TypeError, "argument 'args': %S", error);
  if (cause != nullptr) {
    PyObject* outer = PyErr_GetRaisedException();
    PyException_SetCause(outer, cause);  // steals the reference to cause
    PyErr_SetRaisedException(outer);
  }
  Py_DECREF(error);
}

bool set_type_error_for(PyObject* object, const char* target) {
  PyObject* name = PyType_GetName(Py_TYPE(object));
  if (name == nullptr) return false;
  PyErr_Format(PyExc_TypeError, "'%U' object cannot be converted to '%s'", name, target);
  Py_DECREF(name);
  return false;
}

bool append_text(PyObject* item, std::vector<std::string>& argv) {
  if (!PyUnicode_Check(item)) return set_type_error_for(item, "str");
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(item, &size);
  if (utf8 == nullptr) return false;
  argv.emplace_back(utf8, size_t(size));
  return true;
}

// Converts `args` into the argument vector: any sequence of str, but never a single str.
bool convert_argument_vector(PyObject* object, std::vector<std::string>& argv) {
  if (PyUnicode_Check(object)) {
    PyErr_SetString(PyExc_TypeError, "a str is not accepted as a sequence of str");
    return false;
  }
  if (!PySequence_Check(object)) return set_type_error_for(object, "Sequence");
  Py_ssize_t hint = PySequence_Size(object);
  if (hint < 0)
    PyErr_Clear();
  else
    argv.reserve(size_t(hint));
  PyObject* iterator = PyObject_GetIter(object);
  if (iterator == nullptr) return false;
  bool ok = true;
  while (PyObject* item = PyIter_Next(iterator)) {
    ok = append_text(item, argv);
    Py_DECREF(item);
    if (!ok) break;
  }
  Py_DECREF(iterator);
  return ok && !PyErr_Occurred();
}

// Binds run's one parameter, `args`, from the fast-call vector; nullptr with TypeError set.
PyObject* bind_args(PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
  Py_ssize_t nargs = PyVectorcall_NARGS(static_cast<size_t>(nargsf));
  if (nargs > 1) {
    PyErr_Format(PyExc_TypeError, "%s takes %d positional arguments but %zd %s given", "run()", 1,
                 nargs, "were");
    return nullptr;
  }
  PyObject* value = nargs == 1 ? args[0] : nullptr;
  Py_ssize_t nkw = kwnames == nullptr ? 0 : PyTuple_GET_SIZE(kwnames);
  for (Py_ssize_t i = 0; i < nkw; ++i) {
    PyObject* name = PyTuple_GET_ITEM(kwnames, i);
    if (PyUnicode_CompareWithASCIIString(name, "args") != 0) {
      PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%U'", "run()", name);
      return nullptr;
    }
    if (value != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'", "run()", "args");
      return nullptr;
    }
    value = args[nargs + i];
  }
  if (value == nullptr) {
    PyErr_Format(PyExc_TypeError, "%s missing %d required %s %s: 'args'", "run()", 1, "positional",
                 "argument");
  }
  return value;
}

PyObject* run(PyObject*, PyObject* const* args, Py_ssize_t nargsf, PyObject* kwnames) {
  PyObject* value = bind_args(args, nargsf, kwnames);
  if (value == nullptr) return nullptr;
  std::vector<std::string> argv;
  if (!convert_argument_vector(value, argv)) {
    prefix_argument_error();
    return nullptr;
  }
  return run_released(argv);
}

PyMethodDef g_run_def = {"run", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(run)),
                         METH_FASTCALL | METH_KEYWORDS, "run(args)\n--\n\n"};

PyModuleDef g_module_def = {
    PyModuleDef_HEAD_INIT, "_qcli", "", 0, nullptr, nullptr, nullptr, nullptr, nullptr,
};

int module_body(PyObject* module) {
  PyObject* name = PyModule_GetNameObject(module);
  if (name == nullptr) return -1;
  PyObject* function = PyCFunction_NewEx(&g_run_def, nullptr, name);
  Py_DECREF(name);
  if (function == nullptr) return -1;
  if (PyModule_Add(module, "run", function) < 0) return -1;

  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (all == nullptr) {
    PyErr_Clear();
    all = PyList_New(0);
    if (all == nullptr || PyModule_AddObjectRef(module, "__all__", all) < 0) {
      Py_XDECREF(all);
      return -1;
    }
  }
  PyObject* entry = PyUnicode_FromString("run");
  int rc = entry == nullptr ? -1 : PyList_Append(all, entry);
  Py_XDECREF(entry);
  Py_DECREF(all);
  return rc;
}

bool claim_interpreter() {
  PyInterpreterState* state = PyInterpreterState_Get();
  std::int64_t id = PyInterpreterState_GetID(state);
  if (id < 0) return false;
  std::int64_t expected = -1;
  if (!g_interpreter.compare_exchange_strong(expected, id) && expected != id) {
    PyErr_SetString(
        PyExc_ImportError,
        "_qcli does not support sub-interpreters: one interpreter per process may use it");
    return false;
  }
  return true;
}

}  // namespace

PyMODINIT_FUNC PyInit__qcli() {
  if (!claim_interpreter()) return nullptr;
  if (g_module != nullptr) return Py_NewRef(g_module);
  if (g_internal_fault == nullptr) {
    g_internal_fault =
        PyErr_NewExceptionWithDoc("_qcli.InternalFault", "A broken invariant inside the Quarn CLI.",
                                  PyExc_BaseException, nullptr);
    if (g_internal_fault == nullptr) return nullptr;
  }
  PyObject* module = PyModule_Create(&g_module_def);
  if (module == nullptr) return nullptr;
  if (module_body(module) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  g_module = Py_NewRef(module);
  return module;
}
