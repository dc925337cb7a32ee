#pragma once
// Every record, enumeration and reader of the service's models in one include.

#include "client/models/auction_model.h"
#include "client/models/bid_model.h"
#include "client/models/create_bid_request.h"
#include "client/models/instance_model.h"
#include "client/models/instance_type_model.h"
#include "client/models/kubernetes_cluster_model.h"
#include "client/models/launch_specification_model.h"
#include "client/models/project_model.h"
#include "client/models/record_readers.h"
#include "client/models/sort_direction.h"
#include "client/models/ssh_key_model.h"
#include "client/models/statuses.h"
#include "client/models/teammate_response.h"
